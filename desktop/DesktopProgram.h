#pragma once

#include <memory>
#include <string>

#include "desktop/CommandLine.h"
#include "desktop/DesktopSession.h"
#include "desktop/InputRecorder.h"
#include "desktop/InputRecording.h"

union SDL_Event;
struct SDL_Window;

namespace desktop {

// The desktop program: a window (or none), the session inside it, and the run the command line asks
// for: play, a script, a replay, or a number of frames.
//
// Windowed runs pump the window's events each frame: the mouse is finger 0 (y flipped into world
// coordinates), Esc and Backspace are the back key on release, F11 toggles full screen and F12 writes
// the host's own screenshot into the pictures folder. Frames step 1/60 s of game time each, paced to
// the wall clock, so a recording made in a window replays exactly. A minimised (or, when no script or
// replay drives the run, unfocused) window stops the frame loop until it comes back.
class DesktopProgram {
public:
    DesktopProgram(Options options, GameEntry game);
    ~DesktopProgram();
    DesktopProgram(const DesktopProgram&) = delete;
    DesktopProgram& operator=(const DesktopProgram&) = delete;

    // Returns the process exit status.
    int run();

private:
    bool openWindow();
    bool windowFrame();
    void handleEvent(const SDL_Event& event);
    void hostScreenshot();
    void setBackground(bool background);
    int runReplay(const InputRecording& recording);
    int runInteractiveScript();
    bool frameLimitReached() const;

    Options m_options;
    GameEntry m_game;
    SDL_Window* m_window = nullptr;
    std::unique_ptr<DesktopSession> m_session;
    InputRecorder m_recorder;
    std::string m_tempDataDir;
    bool m_driven = false;      // a script or a replay makes the input
    bool m_acceptInput = true;  // a replay ignores the mouse and keys
    bool m_mouseDown = false;
    bool m_minimised = false;
    bool m_unfocused = false;
    double m_nextFrame = 0.0;  // wall-clock seconds of the next frame
};

// Parses the command line, prints --help or the error, and runs the program.
int runProgram(int argc, char** argv, const GameEntry& game);

}  // namespace desktop
