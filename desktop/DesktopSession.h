#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "desktop/HostSimulator.h"
#include "desktop/ScriptRunner.h"
#include "engine/app/App.h"

namespace desktop {

class HostOverlay;
class InputRouter;
class PictureFolder;
class ProcessLauncher;

// What starts a game inside a run: it builds the game's scene and makes the App run it.
using GameEntry = std::function<void(engine::App&)>;

// One run of a game on the desktop, without the window: the App, the simulated host with its overlay,
// the input router and a script runner, wired together. The program adds the window around it; tests
// use it headless as it is.
//
// Every frame the host's clocks advance and its layer is brought up to date (through the App's frame
// hook), before the game's actions and timers run.
class DesktopSession {
public:
    struct Config {
        engine::AppConfig app;
        // Folder for pictures handed out by the host; "" means there is none.
        std::string pictureFolder;
        HostSimulator::Timings timings;
        // How the host starts helper programs; by default without a shell, when they exist.
        std::function<bool(const std::vector<std::string>& argv)> startProgram;
        // Share and e-mail are recorded, never started (headless, scripted and replayed runs).
        bool recordOnly = false;
        // Folder for relative shot names.
        std::string shotDir;
        std::ostream* out = nullptr;  // dumps and shot lines of scripts; null: std::cout
        bool announceShots = false;
    };

    // The session of a config, or null when its App cannot be made (the reason is on stderr).
    [[nodiscard]] static std::unique_ptr<DesktopSession> create(const Config& config);
    ~DesktopSession();
    DesktopSession(const DesktopSession&) = delete;
    DesktopSession& operator=(const DesktopSession&) = delete;

    // Registers the host's methods, runs the game's entry point and shows the host's layer.
    void start(const GameEntry& game);

    // One frame: by default App::frame with the fixed 1/60 s step; false once a quit was asked for.
    bool stepFrame();
    // Replaces what stepFrame() does (the window paces frames and pumps its events).
    void setFrameStepper(std::function<bool()> stepper) { m_stepper = std::move(stepper); }

    // The host's exit dialog was answered "yes" (or the program asked to stop).
    bool isQuitRequested() const { return m_quit; }
    void requestQuit() { m_quit = true; }

    engine::App& app() { return *m_app; }
    HostSimulator& host() { return *m_host; }
    HostOverlay& overlay() { return *m_overlay; }
    InputRouter& input() { return *m_input; }
    ScriptRunner& runner() { return *m_runner; }
    PictureFolder* pictures() { return m_pictures.get(); }

private:
    DesktopSession(std::unique_ptr<engine::App> app, const Config& config);

    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<ProcessLauncher> m_launcher;
    std::unique_ptr<PictureFolder> m_pictures;
    std::unique_ptr<HostSimulator> m_host;
    std::unique_ptr<HostOverlay> m_overlay;
    std::unique_ptr<InputRouter> m_input;
    std::unique_ptr<ScriptRunner> m_runner;
    std::function<bool()> m_stepper;
    bool m_quit = false;
};

}  // namespace desktop
