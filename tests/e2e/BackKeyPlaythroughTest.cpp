/*
 * Plays the host's back key through a whole run. The first press opens the host panel, a press
 * while that is up closes it, and later presses bring up the exit dialog. Refusing, by command or
 * by button, leaves the game in its scene, while accepting requests the quit.
 */
#include <gtest/gtest.h>

#include "game/core/KivoScreenManager.h"
#include "game/state/KivoData.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using BackKeyPlaythrough = Playthrough;

TEST_F(BackKeyPlaythrough, HostPanelFirstThenTheExitDialogWhichCanKeepTheGameRunning) {
    launch();
    ASSERT_TRUE(play(R"(
        wait 2.8
        expect kaichang count 1
        # The first press of the run asks the host for its own panel.
        back
        expect host/panel count 1
        expect host/exit count 0
        # While a host screen is up the key is the host's: the panel closes.
        back
        expect host/panel count 0
        # Every later press asks whether to leave.
        back
        expect host/exit count 1
        expect host/panel count 0
        host exit-no
        expect host/exit count 0
        # The game goes on where it was: the key never changes the screen.
        wait 1
        expect kaichang count 1
        expect loading_cover count 0
        back
        expect host/exit count 1
        expect host/panel count 0
        # Its "no" button answers as the command does.
        tap host/exit/no
        expect host/exit count 0
        wait 0.5
    )"));
    // None of the presses so far may have left a trace: no quit is pending and the home scene is
    // still current.
    EXPECT_TRUE(KivoData::getInstance()->getIsCommon());
    EXPECT_FALSE(session().isQuitRequested());
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);

    // Leaving for real ends the run: the next wait stops the script.
    ASSERT_TRUE(play("back\nhost exit-yes"));
    EXPECT_TRUE(session().isQuitRequested());
    // A quit is an orderly end and not a script error, so the runner still answers ok and reports
    // the end through stop.
    const desktop::ScriptRunner::Result after = session().runner().runLine("wait 1", 1);
    EXPECT_TRUE(after.ok);
    EXPECT_TRUE(after.stop);
}

}  // namespace
}  // namespace kivo::test
