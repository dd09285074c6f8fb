#include "desktop/InputRouter.h"

#include "desktop/HostOverlay.h"
#include "desktop/HostSimulator.h"
#include "desktop/InputRecorder.h"
#include "engine/app/App.h"
#include "engine/base/Size.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"

namespace desktop {

InputRouter::InputRouter(engine::App& app, HostSimulator* host, HostOverlay* overlay)
    : m_app(app), m_host(host), m_overlay(overlay) {}

bool InputRouter::apply(const InputEvent& event, std::string* error) {
    using Kind = InputEvent::Kind;
    engine::TouchDispatcher& touches = m_app.touchDispatcher();
    const uint64_t frame = m_app.frameCount();
    if (event.kind == Kind::Host) {
        if (!m_host) {
            if (error) *error = "this run has no simulated host";
            return false;
        }
        if (!m_host->command(event.host, error)) return false;
        if (m_recorder) m_recorder->record(frame, event);
        if (m_overlay) m_overlay->sync();
        return true;
    }
    if (m_recorder) m_recorder->record(frame, event);

    switch (event.kind) {
        case Kind::Down: {
            const bool toHost = m_host && m_overlay && m_host->isModal();
            m_owners[event.id] = toHost ? Owner::Host : Owner::Game;
            if (toHost) {
                m_overlay->touchBegan(event.id, event.point);
            } else {
                touches.touchBegan(event.id, event.point);
            }
            break;
        }
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel: {
            const auto it = m_owners.find(event.id);
            const Owner owner = it == m_owners.end() ? Owner::Game : it->second;
            if (event.kind != Kind::Move && it != m_owners.end()) m_owners.erase(it);
            if (owner == Owner::Host) {
                if (event.kind == Kind::Move) m_overlay->touchMoved(event.id, event.point);
                if (event.kind == Kind::Up) m_overlay->touchEnded(event.id, event.point);
                if (event.kind == Kind::Cancel) m_overlay->touchCancelled(event.id, event.point);
            } else {
                if (event.kind == Kind::Move) touches.touchMoved(event.id, event.point);
                if (event.kind == Kind::Up) touches.touchEnded(event.id, event.point);
                if (event.kind == Kind::Cancel) touches.touchCancelled(event.id, event.point);
            }
            break;
        }
        case Kind::Back:
            if (!m_host || !m_host->back()) {
                touches.keyPressed(engine::KeyboardListener::kKeyBack);
                touches.keyReleased(engine::KeyboardListener::kKeyBack);
            }
            break;
        case Kind::Resize: m_app.setWindowSize(engine::Size(event.point.x, event.point.y)); break;
        case Kind::Host: break;
    }
    if (m_overlay) m_overlay->sync();
    return true;
}

}  // namespace desktop
