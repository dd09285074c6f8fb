#pragma once

#include <vector>

#include "engine/base/Vec2.h"
#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The trophy room (SCENE_TROPHY): won trophies stand where the child last put them and can be
// dragged anywhere inside the window; trophies not won yet show a grey placeholder.
class TrophyView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(TrophyView)

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Shows the won trophies and the placeholders of the others; a trophy still waiting to be
    // celebrated sparkles.
    void showOpenTrophy();

private:
    // Every child of the room's layout with that name.
    std::vector<engine::Node*> nodesNamed(const char* name) const;
    void placeOpenTrophies();

    engine::Vec2 m_startPoint;
    engine::Vec2 m_lastPoint;
};
