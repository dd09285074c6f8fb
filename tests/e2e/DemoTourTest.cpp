#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resource/Image.h"
#include "tests/e2e/PlaythroughFixture.h"
#include "tests/support/TestApp.h"

namespace kivo::test {
namespace {

using DemoTour = Playthrough;

// The names of the tour's shots, in order, as its "shot" lines give them.
std::vector<std::string> shotNames(const std::string& file) {
    std::vector<std::string> names;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        std::string verb, name;
        if (words >> verb >> name && verb == "shot") names.push_back(name);
    }
    return names;
}

TEST_F(DemoTour, TheTourPlaysToItsEndAndWritesEveryShot) {
    const std::string tour = std::string(KIVO_SOURCE_DIR) + "/assets/demo/tour.script";
    const std::vector<std::string> names = shotNames(tour);
    ASSERT_FALSE(names.empty()) << tour << " has no shots";

    m_announceShots = true;
    launch();
    ASSERT_EQ(session().runner().runFile(tour), 0) << "the tour stopped; its error is on stderr";

    // One printed line per shot, in the order of the script.
    std::istringstream printed(m_out.str());
    std::optional<engine::Image> previous;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = dir() + "/shots/" + name;
        std::string line;
        ASSERT_TRUE(std::getline(printed, line));
        EXPECT_EQ(line, "shot " + path);
        std::optional<engine::Image> shot = engine::Image::fromFile(path);
        ASSERT_TRUE(shot.has_value());
        EXPECT_EQ(shot->width(), static_cast<int>(kWidth));
        EXPECT_EQ(shot->height(), static_cast<int>(kHeight));
        // Each shot shows something new: a tour stuck on one screen would repeat itself.
        if (previous) {
            EXPECT_GT(TestApp::comparePictures(*previous, *shot).differing, 0u);
        }
        previous = std::move(shot);
    }
    std::string extra;
    EXPECT_FALSE(std::getline(printed, extra)) << "more output than shots: " << extra;
}

}  // namespace
}  // namespace kivo::test
