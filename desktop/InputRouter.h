#pragma once

#include "desktop/InputEvent.h"
#include "engine/input/InputRouter.h"

namespace engine {
class App;
}

namespace desktop {

class HostOverlay;
class HostSimulator;
class InputRecorder;

// The desktop's side of the engine's InputRouter: the window and replays feed their events here, and
// scripts and tests touch through engine::InputDriver, all into the App's one router. This class puts
// the simulated host's screens in front of the game there (a touch that goes down while a host screen
// is up belongs to the host for its whole life; the back key closes the top host screen when one is
// up), applies host commands and resizes, and records every event applied with the frame count.
class InputRouter : public engine::InputFront {
public:
    // host and overlay may be null (a game without a simulated host).
    InputRouter(engine::App& app, HostSimulator* host, HostOverlay* overlay);
    ~InputRouter() override;
    InputRouter(const InputRouter&) = delete;
    InputRouter& operator=(const InputRouter&) = delete;

    void setRecorder(InputRecorder* recorder) { m_recorder = recorder; }

    // False (with the reason in `error`) for a host command the host refuses; nothing is recorded then.
    bool apply(const InputEvent& event, std::string* error = nullptr);

    bool takesNewTouches() const override;
    void touchBegan(int id, engine::Vec2 point) override;
    void touchMoved(int id, engine::Vec2 point) override;
    void touchEnded(int id, engine::Vec2 point) override;
    void touchCancelled(int id, engine::Vec2 point) override;
    bool backKey() override;
    void afterInput() override;

private:
    void record(const InputEvent& event);

    engine::App& m_app;
    HostSimulator* m_host;
    HostOverlay* m_overlay;
    InputRecorder* m_recorder = nullptr;
};

}  // namespace desktop
