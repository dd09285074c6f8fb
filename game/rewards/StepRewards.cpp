#include "game/rewards/StepRewards.h"

#include "game/core/KivoScreenManager.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"

namespace {
constexpr int kLastMapStep = 6;
}  // namespace

int StepRewards::getMapStep(CURRENTSCENE scene) {
    switch (scene) {
        case SCENE_SCALD: return 1;
        case SCENE_SPRAIN: return 2;
        case SCENE_MAKEUP: return 3;
        case SCENE_DRESS: return 4;
        case SCENE_SHOW: return 5;
        case SCENE_MASK: return 6;
        default: return 0;
    }
}

void StepRewards::onStepFinished(CURRENTSCENE scene) {
    int step = getMapStep(scene);
    if (step == 0) return;
    // The map leads on step by step: finishing one opens the next (the last opens nothing).
    if (step < kLastMapStep) MapManager::getInstance()->onOpenMap(step + 1);
    // The first finish of each step wins the album's next card; map step n is achievement n.
    CollectionManager::getInstance()->onOpenCollect(static_cast<CollectAchievement>(step));
}
