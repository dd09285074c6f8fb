#pragma once

namespace engine {

// What a touch or key callback gets alongside the touch or key; stopPropagation() keeps the listeners
// after this one from it.
class Event {
public:
    void stopPropagation() { m_stopped = true; }
    bool isStopped() const { return m_stopped; }

private:
    bool m_stopped = false;
};

}  // namespace engine
