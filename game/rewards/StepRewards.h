#pragma once

#include "game/core/KivoScene.h"

// What finishing a step earns, the same for every way a step can end.
class StepRewards {
public:
    // The map step that a screen belongs to, 1 to 6, or 0 for a screen that is no step.
    static int getMapStep(CURRENTSCENE scene);
    // After the step of `scene` is finished: opens the map step after it and, the first time that
    // step is finished, the lowest closed card; then saves. A screen that is no step earns nothing.
    static void onStepFinished(CURRENTSCENE scene);
};
