#pragma once

#include <functional>
#include <memory>

// Listeners of both kinds are registered together; includers of this header use both.
#include "engine/input/KeyboardListener.h"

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

}  // namespace engine
