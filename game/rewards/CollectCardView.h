#pragma once

#include "game/ui/KivoBaseView.h"

// The celebration of a won card: the card pulses over turning light rays, then after 4 s spins
// and flies with its trail into the album's button of the button bar, and the view goes 1 s later.
class CollectCardView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(CollectCardView)

    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kFlySeconds = 1.0f;

    void onRun() override;
    void onExit() override;
    // Modal while up: every touch is claimed, so nothing under the celebration reacts.
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // Puts card `id` into the holder "core", pulsing, with the trail particle "particle" beside it.
    void addCollectCard(int id);

private:
    void onFlyToButton();
    void stopLoop();
    engine::Node* find(const char* name) const;

    float m_coreScale = 1.0f;
    bool m_looping = false;
};
