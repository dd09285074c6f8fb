#pragma once

#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The more-games panel in the bottom-right corner of the home screen: a button with a slideshow of
// game icons, a pulsing flag and a sparkle running around its outline. A tap asks the host for its
// page of other games.
class MoreGamesView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(MoreGamesView)

    static constexpr const char* kButtonName = "moregames";
    static constexpr const char* kIconName = "icon";
    static constexpr const char* kFlagName = "flag";
    static constexpr const char* kSparkleFile = "moregames/anniu_gen.plist";
    // Each icon's turn lasts this long; an icon cycle is four turns.
    static constexpr float kIconSeconds = 1.0f;
    static constexpr int kIconTurns = 4;

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // Starts the slideshow, the flag's pulse and the sparkle; reads and changes no game state.
    void addAction();
};
