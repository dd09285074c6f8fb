#pragma once

#include <functional>
#include <map>

#include "engine/base/Vec2.h"

namespace engine {

class App;
class TouchDispatcher;

// What stands in front of the game for touches and the back key while it is up: the host's own
// screens on the desktop. Its handlers get world coordinates.
class InputFront {
public:
    virtual ~InputFront() = default;
    // Whether a touch that goes down now belongs to the front, for its whole life.
    virtual bool takesNewTouches() const = 0;
    virtual void touchBegan(int id, Vec2 point) = 0;
    virtual void touchMoved(int id, Vec2 point) = 0;
    virtual void touchEnded(int id, Vec2 point) = 0;
    virtual void touchCancelled(int id, Vec2 point) = 0;
    // True when the front used the back key; the game does not hear it then.
    virtual bool backKey() = 0;
    // After every touch or back key routed, whoever took it.
    virtual void afterInput() {}
};

// The one way touches and the back key reach a running game: tests (through InputDriver), scripts,
// replays and the window all come in here. A touch belongs to whoever it went down on for its whole
// life: the front when the front took it, the game's TouchDispatcher otherwise. The back key is the
// front's first and the game's when the front does not use it. An observer sees every input before
// it is routed (the desktop records it there).
class InputRouter {
public:
    enum class Input { Down, Move, Up, Cancel, Back };
    using Observer = std::function<void(Input input, int id, Vec2 point)>;

    // `app` is the run the dispatcher belongs to: it is current while an input is routed.
    InputRouter(TouchDispatcher& touches, App& app) : m_touches(touches), m_app(app) {}

    // Null removes them. The front must outlive its time here (remove it before it goes).
    void setFront(InputFront* front) { m_front = front; }
    InputFront* getFront() const { return m_front; }
    void setObserver(Observer observer) { m_observer = std::move(observer); }

    void touchBegan(int id, Vec2 point) { route(Input::Down, id, point); }
    void touchMoved(int id, Vec2 point) { route(Input::Move, id, point); }
    void touchEnded(int id, Vec2 point) { route(Input::Up, id, point); }
    void touchCancelled(int id, Vec2 point) { route(Input::Cancel, id, point); }
    // The back key (key code 6), pressed and released.
    void back() { route(Input::Back, 0, {}); }
    void route(Input input, int id, Vec2 point);

private:
    TouchDispatcher& m_touches;
    App& m_app;
    InputFront* m_front = nullptr;
    Observer m_observer;
    std::map<int, bool> m_frontOwns;  // per touch id in progress: whether the front took it
};

}  // namespace engine
