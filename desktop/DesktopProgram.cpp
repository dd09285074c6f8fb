/*
 * Turns parsed options into one run of a game and an exit status. run() settles size, seed and
 * folders, opens the window unless the run is headless, creates the session, then hands control to
 * a replay, a script or a plain frame loop. Frames are stepped through the session's stepFrame(),
 * which in a windowed run comes back to windowFrame() to pump events, keep pace and run one frame.
 * Window events set the minimised and unfocused flags, and those decide whether the frame loop
 * runs. The session borrows the window and the recorder, so it has to be destroyed before them.
 */
#include "desktop/DesktopProgram.h"

#include <SDL.h>
#include <stdlib.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <system_error>
#include <thread>

#include "desktop/DemoScene.h"
#include "desktop/HostOverlay.h"
#include "desktop/InputRouter.h"
#include "desktop/LineReader.h"
#include "desktop/PictureFolder.h"
#include "desktop/Screenshot.h"
#include "desktop/UserFolders.h"
#include "engine/app/SceneDump.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "tools/assetc/BuildManifest.h"

namespace desktop {
namespace {

double wallClock() {
    using namespace std::chrono;
    // The steady clock never jumps when the system time is changed, so differences between two
    // calls can be used for pacing; the value itself is not a time of day.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string makeTempDir() {
    std::error_code ec;
    std::string pattern = (std::filesystem::temp_directory_path(ec) / "kivo-replay-XXXXXX").string();
    // mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy of the
    // pattern. The result is empty when no folder could be made.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) return {};
    return buffer.data();
}

}  // namespace

DesktopProgram::DesktopProgram(Options options, GameEntry game)
    : m_options(std::move(options)), m_game(std::move(game)) {}

DesktopProgram::~DesktopProgram() {
    // The App inside the session was given the window and the input router may point at
    // m_recorder, so the session goes while both still exist.
    m_session.reset();
    // A window exists only if openWindow() succeeded; its failure paths shut the video subsystem
    // down themselves, so start and quit stay paired.
    if (m_window) {
        SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    if (!m_tempDataDir.empty()) {
        // Removed only now, when the session that wrote into the folder is gone. The error code
        // overload keeps a failed removal from throwing out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(m_tempDataDir, ec);
    }
}

bool DesktopProgram::openWindow() {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        engine::logError("cannot open a window: ", SDL_GetError(), " (use --headless without a display)");
        return false;
    }
    // Without a usable display SDL falls back to a driver that shows nothing; a player would wait
    // for a window that never comes. Only an explicit SDL_VIDEODRIVER may choose one of those.
    const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    // The name is searched for inside the variable, so a list such as "x11,dummy" also permits
    // dummy. With the variable unset, "offscreen" is refused; an empty driver name is refused in
    // either case.
    if ((driver == "offscreen" || driver == "dummy" || driver.empty()) &&
        (asked == nullptr || driver.empty() || std::string(asked).find(driver) == std::string::npos)) {
        const char* display = std::getenv("DISPLAY");
        engine::logError("cannot open a window: no display could be opened (DISPLAY=",
                         display ? std::string("'") + display + "'" : std::string("unset"),
                         "); use --headless to run without one");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // The drawing surface the game asks its host for: 8 bits a channel with alpha, a 24-bit depth
    // and an 8-bit stencil buffer (used when the renderer draws through OpenGL).
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_SHOWN;
    // A replay ignores size changes, so its window keeps the recorded size and gets no resizable
    // border.
    if (m_acceptInput) flags |= SDL_WINDOW_RESIZABLE;
    m_window = SDL_CreateWindow("Kivo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_options.width,
                                m_options.height, flags);
    if (!m_window) {
        engine::logError("cannot open a window: ", SDL_GetError(), " (use --headless without a display)");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    return true;
}

bool DesktopProgram::frameLimitReached() const {
    // Zero or a negative number means no limit, and testing that first keeps a negative value out
    // of the unsigned cast.
    return m_options.frames > 0 && m_session->app().frameCount() >= static_cast<uint64_t>(m_options.frames);
}

void DesktopProgram::setBackground(bool background) {
    engine::App& app = m_session->app();
    // Acts only on a change of state, because this is called after every window event, including
    // those that have nothing to do with focus or minimising.
    if (background && app.isAnimating()) {
        engine::logDebug("in the background: frame loop stopped");
        app.stopAnimation();
    } else if (!background && !app.isAnimating()) {
        engine::logDebug("back in front: frame loop restarted");
        app.startAnimation();
        // Restarts the schedule at the present, so the time spent in the background is not caught
        // up with a burst of frames.
        m_nextFrame = wallClock();
    }
}

void DesktopProgram::hostScreenshot() {
    PictureFolder* pictures = m_session->pictures();
    const std::string path = pictures ? pictures->nextPath() : std::string();
    // Empty either because the session has no pictures folder or because the folder gave no path;
    // the player sees the same message for both.
    if (path.empty()) {
        m_session->host().showToast("No pictures folder to save into");
        return;
    }
    // Brings the host's layer up to date first, so the picture shows its current state and not
    // that of the last frame.
    m_session->overlay().sync();
    std::string error;
    if (Screenshot::save(m_session->app(), path, &error)) {
        m_session->host().showToast("Saved to " + path);
    } else {
        engine::logError(error);
        m_session->host().showToast("Could not save the picture");
    }
}

void DesktopProgram::handleEvent(const SDL_Event& event) {
    engine::App& app = m_session->app();
    InputRouter& input = m_session->input();
    auto world = [&](int x, int y) {
        // SDL counts y down from the top edge while the world counts up from the bottom: in a
        // window 640 high, a click at y = 10 becomes 630.
        return engine::Vec2(static_cast<float>(x), app.getWindowSize().height - static_cast<float>(y));
    };
    switch (event.type) {
        case SDL_QUIT: m_session->requestQuit(); break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED: m_minimised = true; break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED: m_minimised = false; break;
                case SDL_WINDOWEVENT_FOCUS_LOST: m_unfocused = true; break;
                case SDL_WINDOWEVENT_FOCUS_GAINED: m_unfocused = false; break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // SDL sends this event for size changes made by the program too, so switching
                    // to full screen with F11 also reaches the game as a resize.
                    if (m_acceptInput)
                        input.apply(InputEvent::resize(event.window.data1, event.window.data2));
                    break;
                default: break;
            }
            // Evaluated from both flags, so a window restored without focus stays stopped in a
            // played run. A scripted or replayed run goes on without focus and stops only when
            // minimised.
            setBackground(m_minimised || (m_unfocused && !m_driven));
            break;
        case SDL_MOUSEBUTTONDOWN:
            // A touch screen's first finger arrives here too, as SDL's mouse.
            if (!m_acceptInput || event.button.button != SDL_BUTTON_LEFT) break;
            m_mouseDown = true;
            // With the mouse captured, a release outside the window still arrives; otherwise the
            // game would keep a finger that never lifts.
            SDL_CaptureMouse(SDL_TRUE);
            input.apply(InputEvent::touch(InputEvent::Kind::Down, 0, world(event.button.x, event.button.y)));
            break;
        case SDL_MOUSEMOTION:
            // Movement without a held button is dropped, since a touch screen has no hovering
            // finger.
            if (!m_acceptInput || !m_mouseDown) break;
            input.apply(InputEvent::touch(InputEvent::Kind::Move, 0, world(event.motion.x, event.motion.y)));
            break;
        case SDL_MOUSEBUTTONUP:
            // Needs a press that was passed on before, so the game never gets an Up without its
            // Down.
            if (!m_acceptInput || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown) break;
            m_mouseDown = false;
            SDL_CaptureMouse(SDL_FALSE);
            input.apply(InputEvent::touch(InputEvent::Kind::Up, 0, world(event.button.x, event.button.y)));
            break;
        case SDL_KEYDOWN:
            // Skips the repeats of a held key, which would otherwise flip full screen back and
            // forth or fill the folder with pictures. F11 and F12 act on the host, not the game,
            // so they work during a replay as well.
            if (event.key.repeat) break;
            if (event.key.keysym.sym == SDLK_F11) {
                const bool full = (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
                SDL_SetWindowFullscreen(m_window, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            } else if (event.key.keysym.sym == SDLK_F12) {
                hostScreenshot();
            }
            break;
        case SDL_KEYUP:
            if (!m_acceptInput) break;
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_BACKSPACE ||
                event.key.keysym.sym == SDLK_AC_BACK) {
                input.apply(InputEvent::back());
            }
            break;
        default: break;
    }
}

bool DesktopProgram::windowFrame() {
    engine::App& app = m_session->app();
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // In the background no time passes: wait for the window to come back.
    while (!app.isAnimating() && !m_session->isQuitRequested()) {
        // Sleeps for up to 200 ms at a time instead of spinning. The event handled here may
        // restart the animation or request a quit, and either one ends the loop.
        if (SDL_WaitEventTimeout(&event, 200)) handleEvent(event);
    }
    // Tested after the events, so closing the window takes effect before another frame runs.
    if (m_session->isQuitRequested() || frameLimitReached()) return false;

    const double now = wallClock();
    // Zero means that no frame has been scheduled yet. A delay of 0.1 s is made up by running
    // frames without sleeping, while one of 0.3 s is dropped by moving the schedule to now.
    if (m_nextFrame == 0.0 || now - m_nextFrame > 0.25) m_nextFrame = now;  // too far behind: start afresh
    if (m_nextFrame > now) std::this_thread::sleep_for(std::chrono::duration<double>(m_nextFrame - now));
    // Adds to the planned time, not to the time of waking, so small oversleeps do not add up.
    m_nextFrame += app.getAnimationInterval();
    app.frame(static_cast<float>(engine::App::kFixedStep));
    return !m_session->isQuitRequested();
}

int DesktopProgram::runReplay(const InputRecording& recording) {
    engine::App& app = m_session->app();
    InputRouter& input = m_session->input();
    size_t next = 0;
    for (;;) {
        // Entries are taken strictly in file order, all that are due before the next frame is
        // stepped. One at frame 120 is applied once the count is 120; an entry with a lower frame
        // placed behind it waits until then too.
        while (next < recording.entries.size() && recording.entries[next].frame <= app.frameCount()) {
            std::string error;
            if (!input.apply(recording.entries[next].event, &error)) {
                // An event that cannot be applied is reported and skipped; the replay goes on and
                // still returns 0.
                engine::logWarning(m_options.replayFile, ": event at frame ", recording.entries[next].frame,
                                   ": ", error);
            }
            ++next;
        }
        // Both conditions must hold: with an end frame of 300 and a last entry at 310 the replay
        // runs on to 310, and with a last entry at 200 it still plays to 300.
        if (app.frameCount() >= recording.endFrame && next >= recording.entries.size()) break;
        if (!m_session->stepFrame()) break;
    }
    return 0;
}

int DesktopProgram::runInteractiveScript() {
    ScriptRunner& runner = m_session->runner();
    // Without a window, waiting for a line may block; with one, the loop below polls so that
    // frames and window events continue between lines.
    if (m_options.headless) return runner.runInteractive(std::cin, std::cout);
    LineReader reader(std::cin);
    int lineNumber = 0;
    for (;;) {
        if (std::optional<std::string> line = reader.poll()) {
            const ScriptRunner::Result result = runner.runLine(*line, ++lineNumber);
            // std::endl flushes, so a program driving the run through a pipe gets each reply at
            // once.
            std::cout << ScriptRunner::replyLine(result, lineNumber) << std::endl;
            if (result.stop) break;
            continue;
        }
        // Reached only when poll() had no line to give, so the lines already read are worked off
        // before the end of input stops the loop.
        if (reader.atEnd()) break;
        if (!m_session->stepFrame()) break;
    }
    return 0;
}

// Returns 2 when the setup fails and 1 when only the final shot fails; otherwise the status comes
// from the replay or script, or is 0 for a played run.
int DesktopProgram::run() {
    if (m_options.verbose) engine::setLogLevel(engine::LogLevel::Debug);
    std::optional<InputRecording> recording;
    if (!m_options.replayFile.empty()) {
        std::string error;
        recording = InputRecording::read(m_options.replayFile, &error);
        if (!recording) {
            engine::logError(error);
            return 2;
        }
        // The recording's size and seed replace those of the command line, as its touch positions
        // and random numbers only fit the run they came from.
        m_options.width = recording->width;
        m_options.height = recording->height;
        m_options.seed = recording->seed;
        m_acceptInput = false;
    }
    m_driven = recording.has_value() || !m_options.scriptFile.empty();

    // A given seed wins. Otherwise headless, scripted and replayed runs use 1 to be repeatable,
    // and a played run takes the clock to differ each time.
    const long seed = m_options.seed
                          ? *m_options.seed
                          : (m_options.headless || m_driven ? 1L : static_cast<long>(std::time(nullptr)));

    std::string dataDir = m_options.dataDir;
    if (dataDir.empty() && recording) {
        // A replay starts from fresh progress, and leaves the player's own untouched.
        m_tempDataDir = makeTempDir();
        dataDir = m_tempDataDir;
    }
    if (dataDir.empty()) dataDir = UserFolders::dataDir();
    if (dataDir.empty()) engine::logWarning("no data folder (HOME is not set): progress is not saved");

    // Checked once here: without the compiled assets every picture would be reported missing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(
            std::filesystem::path(m_options.assetDir) / assetc::BuildManifest::kFileName, ec)) {
        engine::logError("--assets ", m_options.assetDir, ": not a compiled asset folder (no ",
                         assetc::BuildManifest::kFileName, "); build the assets with assetc or make");
        return 2;
    }

    // Comes after the recorded size is known and before the config below, which passes the window
    // to the App.
    if (!m_options.headless && !openWindow()) return 2;

    DesktopSession::Config config;
    config.app.windowSize =
        engine::Size(static_cast<float>(m_options.width), static_cast<float>(m_options.height));
    config.app.headless = m_options.headless;
    // Headless frames are never shown; shots draw on demand.
    config.app.drawFrames = !m_options.headless;
    config.app.window = m_window;
    config.app.assetRoot = m_options.assetDir;
    config.app.writableDir = dataDir;
    config.app.mute = m_options.mute;
    config.app.seed = seed;
    // A run without a person at the window never writes into the user's pictures nor starts programs.
    const bool sandboxed = m_options.headless || m_driven;
    // An explicitly named folder is used even in a sandboxed run. Without one, a data folder
    // "/tmp/d" gives "/tmp/d/pictures", and no data folder means no pictures folder.
    if (!m_options.picturesDir.empty()) {
        config.pictureFolder = m_options.picturesDir;
    } else if (sandboxed) {
        config.pictureFolder = dataDir.empty() ? std::string() : dataDir + "/pictures";
    } else {
        config.pictureFolder = PictureFolder::defaultFolder();
    }
    config.recordOnly = sandboxed;
    config.shotDir = m_options.shotDir;
    config.out = &std::cout;
    config.announceShots = m_options.scriptFile != "-";
    m_session = DesktopSession::create(config);
    if (!m_session) return 2;
    if (!m_options.headless) {
        m_session->setFrameStepper([this] { return windowFrame(); });
    } else if (m_options.frames > 0) {
        m_session->setFrameStepper([this] {
            // Checked before the frame: with a limit of 3, counts 0, 1 and 2 each run a frame and
            // count 3 ends the run.
            if (frameLimitReached()) return false;
            m_session->app().frame(static_cast<float>(engine::App::kFixedStep));
            return true;
        });
    }

    if (!m_options.recordFile.empty()) {
        // Stores the seed chosen above, which may not have been on the command line. The recorder
        // is attached before the game starts, so no input can slip past it.
        if (!m_recorder.open(m_options.recordFile, seed, m_options.width, m_options.height)) return 2;
        m_session->input().setRecorder(&m_recorder);
    }

    m_session->start(m_game);

    int status = 0;
    if (recording) {
        status = runReplay(*recording);
    } else if (m_options.scriptFile == "-") {
        status = runInteractiveScript();
    } else if (!m_options.scriptFile.empty()) {
        status = m_session->runner().runFile(m_options.scriptFile);
    } else {
        while (m_session->stepFrame()) {
        }
    }

    m_recorder.finish(m_session->app().frameCount());
    // Input or game code may have changed the host's state after the last frame's hook ran, and
    // the shot and dump below should include that.
    m_session->overlay().sync();
    if (!m_options.shotFile.empty()) {
        const std::string path = m_session->runner().shotPath(m_options.shotFile);
        std::string error;
        if (!Screenshot::save(m_session->app(), path, &error)) {
            engine::logError(error);
            // Keeps an earlier failure status from the script instead of replacing it.
            if (status == 0) status = 1;
        }
    }
    if (m_options.dump) {
        if (engine::Scene* scene = m_session->app().getRunningScene()) {
            std::cout << engine::SceneDump::toText(*scene, 2) << std::endl;
        }
    }
    return status;
}

int runProgram(int argc, char** argv, const GameEntry& game) {
    ParsedCommandLine parsed = parseCommandLine(argc, argv);
    if (!parsed.error.empty()) {
        std::cerr << "kivo: " << parsed.error << "\n";
        return 2;
    }
    if (parsed.options.help) {
        std::cout << helpText();
        return 0;
    }
    const GameEntry entry = parsed.options.demo ? GameEntry(DemoScene::start) : game;
    // The options are moved away here, so the demo flag has to be read before this line.
    DesktopProgram program(std::move(parsed.options), entry);
    return program.run();
}

}  // namespace desktop
