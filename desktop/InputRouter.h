#pragma once

#include <map>

#include "desktop/InputEvent.h"

namespace engine {
class App;
}

namespace desktop {

class HostOverlay;
class HostSimulator;
class InputRecorder;

// The one way input reaches a running game on the desktop: the window, scripts and replays all feed
// their events here. A touch that goes down while a host screen is up belongs to the host for its whole
// life; any other goes to the game's touch dispatcher. The back key closes the top host screen when one
// is up, and is the game's otherwise. Every event applied is recorded with the frame count.
class InputRouter {
public:
    // host and overlay may be null (a game without a simulated host).
    InputRouter(engine::App& app, HostSimulator* host, HostOverlay* overlay);

    void setRecorder(InputRecorder* recorder) { m_recorder = recorder; }

    // False (with the reason in `error`) for a host command the host refuses; nothing is recorded then.
    bool apply(const InputEvent& event, std::string* error = nullptr);

private:
    enum class Owner { Game, Host };

    engine::App& m_app;
    HostSimulator* m_host;
    HostOverlay* m_overlay;
    InputRecorder* m_recorder = nullptr;
    std::map<int, Owner> m_owners;
};

}  // namespace desktop
