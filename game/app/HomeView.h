#pragma once

#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The title screen: the title drops in and bounces, three girls run in, the start button pulses,
// and the host-panel and more-games buttons. Start leads to the map, once.
class HomeView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(HomeView)

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    void onTitleStart();
    void onRoleStart();
    void onStart();

    float getStartScale() const { return m_startScale; }

private:
    engine::Node* find(const char* name) const;

    float m_startScale = 1.0f;
};
