#pragma once

#include <functional>
#include <memory>

namespace engine {

class Event;
class Touch;

// A one-by-one touch listener. onTouchBegan returns whether the listener claims the touch; a
// claiming listener receives that touch's moves, end and cancel. With swallowing on, a claimed
// touch is not offered to the listeners after it.
class TouchListener {
public:
    static std::shared_ptr<TouchListener> create() { return std::make_shared<TouchListener>(); }

    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;

    void setSwallowTouches(bool swallow) { m_swallow = swallow; }
    bool isSwallowTouches() const { return m_swallow; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool isEnabled() const { return m_enabled; }

private:
    bool m_swallow = false;
    bool m_enabled = true;
};

// Keyboard listener; key codes are the engine's (kKeyBack = 6 is the device back key).
class KeyboardListener {
public:
    static constexpr int kKeyBack = 6;
    static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

}  // namespace engine
