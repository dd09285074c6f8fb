/*
 * Follows one finger at a time over the menu's buttons. A touch that begins on a button stores the
 * touch id and a weak pointer to that button; moves update its pressed look, and lifting the
 * finger over it activates it. release() ends the tracking, whether the touch ended or was
 * cancelled, or the menu was disabled or left the scene.
 */
#include "engine/scene/Menu.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ImageButton.h"

namespace engine {
namespace {
bool isVisibleInTree(const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (!n->isVisible()) return false;
    }
    return true;
}
}  // namespace

std::shared_ptr<Menu> Menu::create() { return makeNode<Menu>(); }

std::shared_ptr<Menu> Menu::createWithItems(const std::vector<std::shared_ptr<ImageButton>>& buttons) {
    auto menu = create();
    for (const auto& button : buttons) menu->addButton(button);
    return menu;
}

void Menu::addButton(const std::shared_ptr<ImageButton>& button) { addChild(button); }

void Menu::setEnabled(bool enabled) {
    m_enabled = enabled;
    if (!enabled) release();
}

// A button that was destroyed or moved to another parent during the touch gives null. The cast
// holds because touchBegan() stores nothing but an ImageButton.
ImageButton* Menu::getTrackedButton() const {
    auto tracked = m_tracked.lock();
    return tracked && tracked->getParent() == this ? static_cast<ImageButton*>(tracked.get()) : nullptr;
}

// The point is taken into the button's own space, so scale and rotation count: at scale 2, a touch
// 30 units right of the origin is tested at 15.
bool Menu::hits(const ImageButton& button, Vec2 worldPoint) {
    AffineTransform toWorld = button.getNodeToWorldTransform();
    // A button scaled to nothing has no area to touch.
    if (toWorld.a * toWorld.d - toWorld.b * toWorld.c == 0.0f) return false;
    const Size& size = button.getContentSize();
    return Rect{0.0f, 0.0f, size.width, size.height}.containsPoint(toWorld.inverse().apply(worldPoint));
}

ImageButton* Menu::buttonAt(Vec2 worldPoint) const {
    // Walked from the back, so where buttons overlap the last in sorted order wins.
    std::vector<Node*> children = getSortedChildren();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* button = dynamic_cast<ImageButton*>(*it);
        if (button && button->isVisible() && button->isEnabled() && hits(*button, worldPoint)) return button;
    }
    return nullptr;
}

bool Menu::touchBegan(Touch* touch) {
    // A second finger is refused while the first is still tracked.
    if (m_touchId || !m_enabled || !isVisibleInTree(this)) return false;
    ImageButton* button = buttonAt(touch->getLocation());
    if (!button) return false;
    m_touchId = touch->getId();
    m_tracked = button->weak_from_this();
    button->setPressed(true);
    return true;
}

void Menu::touchMoved(Touch* touch) {
    if (m_touchId != touch->getId()) return;
    ImageButton* button = getTrackedButton();
    if (!button) return;
    // Sliding off only clears the pressed look; tracking goes on, so sliding back presses the
    // button again.
    button->setPressed(m_enabled && button->isEnabled() && hits(*button, touch->getLocation()));
}

void Menu::touchEnded(Touch* touch) {
    if (m_touchId != touch->getId()) return;
    std::shared_ptr<Node> keepButton = m_tracked.lock();
    ImageButton* button = getTrackedButton();
    // The button is fetched before this call, which clears m_tracked. Releasing before the
    // callback means the menu can already take a new touch while it runs.
    release();
    if (!button || !m_enabled || !isVisibleInTree(button) || !hits(*button, touch->getLocation())) return;
    // The callback may remove the menu and the button; both stay alive until it returns.
    std::shared_ptr<Node> keepMenu = sharedFromThis();
    button->activate();
}

void Menu::touchCancelled(Touch* touch) {
    if (m_touchId == touch->getId()) release();
}

void Menu::release() {
    // Must come before the resets, as the button is found through m_tracked.
    if (ImageButton* button = getTrackedButton()) button->setPressed(false);
    m_tracked.reset();
    m_touchId.reset();
}

bool Menu::init() {
    if (!Node::init()) return false;
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event*) { return touchBegan(t); };
    listener->onTouchMoved = [this](Touch* t, Event*) { touchMoved(t); };
    listener->onTouchEnded = [this](Touch* t, Event*) { touchEnded(t); };
    listener->onTouchCancelled = [this](Touch* t, Event*) { touchCancelled(t); };
    setTouchListener(std::move(listener));
    return true;
}

void Menu::onExit() {
    // An id left set would make touchBegan() refuse new touches if the menu entered a scene again.
    release();
    Node::onExit();
}

}  // namespace engine
