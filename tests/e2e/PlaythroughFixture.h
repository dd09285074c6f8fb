#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "desktop/DesktopSession.h"
#include "desktop/ScriptRunner.h"
#include "engine/app/App.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/KivoMain.h"
#include "tests/support/TempFolder.h"

namespace kivo::test {

// The game as the desktop program runs it headless (the simulated host above it, scripts driving
// it), started from its launch entry on a data folder that outlives each run, so that a test can
// close the game and launch it again on the same saved progress.
//
// Stories are played with play(): script text, one command a line, exactly what a person would put
// in a file for `kivo --script`. The small window keeps the frames cheap; all paths and waits in
// the stories hold for any window size.
class Playthrough : public ::testing::Test {
protected:
    static constexpr float kWidth = 340.0f;
    static constexpr float kHeight = 512.0f;

    // From launch to the map: the logo, the home screen with its title show (the start button
    // grows in 4 s after home is built), a tap on start and the 1.2 s switch.
    static constexpr const char* kLaunchToMap = R"(
        wait 2.8
        expect kaichang/title count 1
        wait 4.2
        tap kaichang/start
        wait 1.5
        expect ditu/step/step count 7
    )";

    // Closes a running game and launches it again on the same data folder. `saved` may write
    // progress into the settings store before the game reads it, as an earlier run would have.
    void launch(const std::function<void(engine::SettingsStore&)>& saved = {}) {
        m_session.reset();
        m_audio = nullptr;
        m_session = open(m_dir / "data", saved, &m_audio);
    }

    // A game launched on the data folder `dataDir`, as launch() does; `audio` is set to its recording
    // audio service.
    std::unique_ptr<desktop::DesktopSession> open(const std::string& dataDir,
                                                  const std::function<void(engine::SettingsStore&)>& saved,
                                                  engine::RecordingAudio** audio) {
        desktop::DesktopSession::Config config;
        config.app.windowSize = {kWidth, kHeight};
        config.app.headless = true;
        config.app.drawFrames = false;
        config.app.assetRoot = KIVO_TEST_ASSETS;
        config.app.writableDir = dataDir;
        config.app.mute = true;
        config.pictureFolder = m_dir / "pictures";
        config.shotDir = m_dir / "shots";
        config.out = &m_out;
        config.announceShots = m_announceShots;
        // No helper program (a file viewer, a mail client) is started from a test.
        config.startProgram = [](const std::vector<std::string>&) { return false; };
        // As the headless program does, so that every run takes the same random turns.
        config.app.seed = 1;
        std::unique_ptr<desktop::DesktopSession> session = desktop::DesktopSession::create(config);
        EXPECT_NE(session, nullptr);
        if (!session) return nullptr;
        auto recording = std::make_unique<engine::RecordingAudio>();
        *audio = recording.get();
        session->app().replaceAudio(std::move(recording));
        if (saved) {
            saved(session->app().settings());
            session->app().settings().commit();
        }
        session->start([](engine::App&) { KivoMain::applicationDidFinishLaunching(); });
        return session;
    }

    // Plays script lines in order, as `kivo --script` does. The first line that fails fails the test
    // with the caller's place and the line's number, and ends the play; returns whether every line
    // ran. A quit (or the host closing the game) ends the play too, successfully. (The caller's place
    // comes from the builtins both compilers have; clang 14 has no std::source_location.)
    bool play(const std::string& script, const char* callerFile = __builtin_FILE(),
              int callerLine = __builtin_LINE()) {
        return playIn(*m_session, script, callerFile, callerLine);
    }

    // play() on another session than the fixture's.
    static bool playIn(desktop::DesktopSession& session, const std::string& script,
                       const char* callerFile = __builtin_FILE(), int callerLine = __builtin_LINE()) {
        std::istringstream in(script);
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            const desktop::ScriptRunner::Result result = session.runner().runLine(line, number);
            if (!result.ok) {
                ADD_FAILURE_AT(callerFile, callerLine)
                    << "script line " << number << " `" << trim(line) << "`: " << result.error;
                return false;
            }
            if (result.stop) return true;
        }
        return true;
    }

    desktop::DesktopSession& session() { return *m_session; }
    engine::RecordingAudio& audio() { return *m_audio; }
    const std::string& dir() const { return m_dir.path(); }

    static std::string trim(const std::string& text) {
        const size_t first = text.find_first_not_of(" \t");
        return first == std::string::npos ? std::string() : text.substr(first);
    }

    // What scripts print: dumps, and a "shot PATH" line per shot when m_announceShots is set.
    std::ostringstream m_out;
    bool m_announceShots = false;

private:
    // Outlives every run: the saved progress of one launch is there for the next.
    TempFolder m_dir{"kivo-e2e"};
    std::unique_ptr<desktop::DesktopSession> m_session;
    engine::RecordingAudio* m_audio = nullptr;
};

}  // namespace kivo::test
