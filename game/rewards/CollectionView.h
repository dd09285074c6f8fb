#pragma once

#include <vector>

#include "game/ui/KivoBaseView.h"

namespace engine {
class Event;
class Touch;
}  // namespace engine

// The card album, opened from the button bar onto the dialog layer: 11 cards, the won ones with
// their picture (a tap shows one enlarged, the next tap puts it back), the others face down.
class CollectionView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(CollectionView)

    static constexpr float kZoomSeconds = 0.5f;

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void onTouchEnded(engine::Touch* touch, engine::Event* event) override;

    // The "card" children of the album, in child order.
    std::vector<engine::Node*> getCards() const;

private:
    void addSparkles();
    void onShowCard(engine::Node* card);
    void onHideCard(engine::Node* card);
};
