/*
 * Joins the simulated host to the engine's input router and feeds the recorder. Touches and back
 * keys given to apply() go into the engine's router, whose observer reports them back here to be
 * recorded and whose front, this same object, claims them for the host while a host screen is up.
 * Host commands and resizes do not pass through that router, so apply() records them itself and
 * then syncs the overlay.
 */
#include "desktop/InputRouter.h"

#include "desktop/HostOverlay.h"
#include "desktop/HostSimulator.h"
#include "desktop/InputRecorder.h"
#include "engine/app/App.h"
#include "engine/base/Size.h"

namespace desktop {

InputRouter::InputRouter(engine::App& app, HostSimulator* host, HostOverlay* overlay)
    : m_app(app), m_host(host), m_overlay(overlay) {
    engine::InputRouter& router = m_app.inputRouter();
    // The app's router now holds this pointer and a callback that captures it, so the app must
    // outlive this object, whose destructor takes both back.
    router.setFront(this);
    router.setObserver([this](engine::InputRouter::Input input, int id, engine::Vec2 point) {
        using Input = engine::InputRouter::Input;
        using Kind = InputEvent::Kind;
        switch (input) {
            case Input::Down: record(InputEvent::touch(Kind::Down, id, point)); break;
            case Input::Move: record(InputEvent::touch(Kind::Move, id, point)); break;
            case Input::Up: record(InputEvent::touch(Kind::Up, id, point)); break;
            case Input::Cancel: record(InputEvent::touch(Kind::Cancel, id, point)); break;
            case Input::Back: record(InputEvent::back()); break;
        }
    });
}

InputRouter::~InputRouter() {
    engine::InputRouter& router = m_app.inputRouter();
    // A front that someone else has set since then stays in place.
    if (router.getFront() == this) router.setFront(nullptr);
    router.setObserver(nullptr);
}

void InputRouter::record(const InputEvent& event) {
    if (m_recorder) m_recorder->record(m_app.frameCount(), event);
}

bool InputRouter::apply(const InputEvent& event, std::string* error) {
    using Kind = InputEvent::Kind;
    engine::InputRouter& router = m_app.inputRouter();
    switch (event.kind) {
        case Kind::Host:
            if (!m_host) {
                if (error) *error = "this run has no simulated host";
                return false;
            }
            if (!m_host->command(event.host, error)) return false;
            record(event);
            if (m_overlay) m_overlay->sync();
            return true;
        case Kind::Resize:
            record(event);
            m_app.setWindowSize(engine::Size(event.point.x, event.point.y));
            if (m_overlay) m_overlay->sync();
            return true;
        // Touches and the back key are not recorded here: the observer does that, and a second
        // record() would write them twice.
        case Kind::Down: router.touchBegan(event.id, event.point); return true;
        case Kind::Move: router.touchMoved(event.id, event.point); return true;
        case Kind::Up: router.touchEnded(event.id, event.point); return true;
        case Kind::Cancel: router.touchCancelled(event.id, event.point); return true;
        case Kind::Back: router.back(); return true;
    }
    return true;
}

// The touch handlers below use m_overlay without a check. They rely on this being false when there
// is no overlay, so that no touch is handed to them.
bool InputRouter::takesNewTouches() const { return m_host && m_overlay && m_host->isModal(); }

void InputRouter::touchBegan(int id, engine::Vec2 point) { m_overlay->touchBegan(id, point); }
void InputRouter::touchMoved(int id, engine::Vec2 point) { m_overlay->touchMoved(id, point); }
void InputRouter::touchEnded(int id, engine::Vec2 point) { m_overlay->touchEnded(id, point); }
void InputRouter::touchCancelled(int id, engine::Vec2 point) { m_overlay->touchCancelled(id, point); }

// False, also when there is no host, leaves the key to the game.
bool InputRouter::backKey() { return m_host && m_host->back(); }

void InputRouter::afterInput() {
    // The input may have opened or closed a host screen, which the overlay has to follow.
    if (m_overlay) m_overlay->sync();
}

}  // namespace desktop
