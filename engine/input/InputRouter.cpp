/*
 * Sends each input to the front or to the game's TouchDispatcher while the app's scope is held.
 * The owner of a touch is settled at Down and kept in m_frontOwns until Up or Cancel, so its later
 * inputs follow the stored choice, whatever the front would answer by then.
 */
#include "engine/input/InputRouter.h"

#include "engine/app/App.h"
#include "engine/input/KeyboardListener.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

void InputRouter::route(Input input, int id, Vec2 point) {
    const App::Scope scope(m_app);
    if (m_observer) m_observer(input, id, point);
    switch (input) {
        case Input::Down: {
            const bool toFront = m_front && m_front->takesNewTouches();
            // Stored before the handler runs, so an input for this id that the handler itself
            // routes already finds its owner.
            m_frontOwns[id] = toFront;
            if (toFront) {
                m_front->touchBegan(id, point);
            } else {
                m_touches.touchBegan(id, point);
            }
            break;
        }
        case Input::Move:
        case Input::Up:
        case Input::Cancel: {
            const auto it = m_frontOwns.find(id);
            // A front that went away takes nothing more; its touches end nowhere.
            const bool toFront = it != m_frontOwns.end() && it->second;
            // Forgotten before delivery, with the answer kept in toFront. An id that is not in the
            // map goes to the dispatcher, which ignores touches it does not track.
            if (input != Input::Move && it != m_frontOwns.end()) m_frontOwns.erase(it);
            if (toFront) {
                if (!m_front) break;
                if (input == Input::Move) m_front->touchMoved(id, point);
                if (input == Input::Up) m_front->touchEnded(id, point);
                if (input == Input::Cancel) m_front->touchCancelled(id, point);
            } else {
                if (input == Input::Move) m_touches.touchMoved(id, point);
                if (input == Input::Up) m_touches.touchEnded(id, point);
                if (input == Input::Cancel) m_touches.touchCancelled(id, point);
            }
            break;
        }
        case Input::Back:
            if (!m_front || !m_front->backKey()) {
                m_touches.keyPressed(KeyboardListener::kKeyBack);
                m_touches.keyReleased(KeyboardListener::kKeyBack);
            }
            break;
    }
    // Tested afresh, since a handler may have removed the front meanwhile.
    if (m_front) m_front->afterInput();
}

}  // namespace engine
