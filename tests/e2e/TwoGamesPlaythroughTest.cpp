#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudio.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using TwoGamesPlaythrough = Playthrough;

// Two games in one process, each on its own data folder. The one made last is the engine's current
// run between frames, yet the frames, taps and waits of each reach only its own screens, singletons,
// sounds and random draws.
TEST_F(TwoGamesPlaythrough, EachGamePlaysApartFromTheOther) {
    launch();
    engine::RecordingAudio* otherAudio = nullptr;
    std::unique_ptr<desktop::DesktopSession> other = open(dir() + "/other-data", {}, &otherAudio);
    ASSERT_NE(other, nullptr);

    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(playIn(*other, R"(
        expect ditu/step/step count 0
        expect kaichang/title count 0
    )"));
    EXPECT_TRUE(otherAudio->effectsPlayed().empty()) << "the other game has not run a frame yet";

    ASSERT_TRUE(playIn(*other, kLaunchToMap));
    ASSERT_TRUE(play(R"(
        expect ditu/step/step count 7
        tap ditu/jiangbei
        wait 2
        expect jiangbei/jiangbei count 6
    )"));
    ASSERT_TRUE(playIn(*other, R"(
        expect jiangbei/jiangbei count 0
        expect ditu/step/step count 7
    )"));
    const std::vector<std::string> first = audio().effectsPlayed();
    const std::vector<std::string> second = otherAudio->effectsPlayed();
    ASSERT_LE(second.size(), first.size());
    EXPECT_EQ(second,
              std::vector<std::string>(first.begin(), first.begin() + static_cast<long>(second.size())))
        << "the same seed and the same play make the same sounds";
}

}  // namespace
}  // namespace kivo::test
