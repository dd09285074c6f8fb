#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"

namespace engine {

class ImageButton;
class Touch;
class TouchListener;

// A node that makes its ImageButton children tappable. While running it listens to touches at its
// scene-graph priority and swallows those it claims: a touch that begins on the box of an enabled
// button shown on screen (the button, the menu and every ancestor visible). The button looks
// pressed while the finger is on it and runs its callback when the finger lifts on it; lifting
// elsewhere, or a cancel, runs nothing. Buttons are asked from the top-most drawn one down.
class Menu : public Node {
public:
    static std::shared_ptr<Menu> create();
    static std::shared_ptr<Menu> createWithItems(const std::vector<std::shared_ptr<ImageButton>>& buttons);
    const char* getTypeName() const override { return "Menu"; }

    void addButton(const std::shared_ptr<ImageButton>& button);

    // A disabled menu claims no touch; one disabled during a touch ends it without a callback.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The button the current touch began on, or null.
    ImageButton* getTrackedButton() const;

    bool init() override;
    void onExit() override;

private:
    bool touchBegan(Touch* touch);
    void touchMoved(Touch* touch);
    void touchEnded(Touch* touch);
    void touchCancelled(Touch* touch);
    ImageButton* buttonAt(Vec2 worldPoint) const;
    static bool hits(const ImageButton& button, Vec2 worldPoint);
    void release();

    bool m_enabled = true;
    std::optional<int> m_touchId;  // the touch being followed
    std::weak_ptr<Node> m_tracked;
};

}  // namespace engine
