#pragma once

#include "engine/scene/Layer.h"

// The root layer of the navigation button bar.
class KivoButtonLayer : public engine::Layer {
public:
    static KivoButtonLayer* getInstance();

    // Adapts the bar to the screen the scene manager is switching to.
    void changeScene();
};
