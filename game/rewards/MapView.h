#pragma once

#include <vector>

#include "game/core/KivoScene.h"
#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The step map (SCENE_MAP): a path of step buttons ("step" children of the container "step",
// tags 1 to 7) and the trophy-room button "jiangbei". One tap chooses; the map takes no further
// taps until the switch it asked for replaces it.
class MapView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(MapView)

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Bursts stars at the step opened since the last visit, then forgets it.
    void addNewOpenStep();
    // Swells the chosen button and carries the choice out 0.7 s after the release.
    void onSeleteScene();
    // The screen a button leads to, or SCENE_NONE for a node that is no map button.
    static CURRENTSCENE getSceneOfButton(const engine::Node* node);

    // The step buttons, in child order.
    std::vector<engine::Node*> getStepButtons() const;
    engine::Node* getTrophyButton() const;

private:
    void addNewCollectCard();
    void onChooseScene();
};
