#pragma once

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/DemoScene.h"
#include "desktop/DesktopSession.h"
#include "desktop/HostOverlay.h"
#include "desktop/InputRouter.h"
#include "engine/app/InputDriver.h"
#include "engine/scene/NodeQuery.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempFolder.h"

namespace kivo::test {

// A headless desktop session running the engine demo at 270 x 405 (small, so that frames are cheap),
// with pictures in a temporary folder and helper programs recorded instead of started.
class DesktopFixture : public ::testing::Test {
public:
    void SetUp() override { startSession(); }
    void TearDown() override { session.reset(); }

    void startSession(bool withPictures = true, bool programsExist = true) {
        session.reset();
        desktop::DesktopSession::Config config;
        config.app.windowSize = {270, 405};
        config.timings = timings;
        config.app.headless = true;
        config.app.drawFrames = false;
        config.app.assetRoot = KIVO_TEST_ASSETS;
        config.app.writableDir = dir / "data";
        config.app.mute = true;
        config.pictureFolder = withPictures ? dir / "pictures/kivo" : std::string();
        config.shotDir = dir / "shots";
        config.out = &out;
        config.startProgram = [this, programsExist](const std::vector<std::string>& argv) {
            started.push_back(argv);
            return programsExist;
        };
        session = desktop::DesktopSession::create(config);
        ASSERT_NE(session, nullptr);
        session->start(desktop::DemoScene::start);
    }

    engine::App& app() { return session->app(); }
    desktop::HostSimulator& host() { return session->host(); }
    engine::Scene& scene() { return *session->app().getRunningScene(); }
    // The host's layer follows the host at each frame and input; bridge calls made by a test directly
    // are caught up here first.
    engine::Node* find(const std::string& path) {
        session->overlay().sync();
        return engine::findNode(scene(), path);
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) session->stepFrame();
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 60.0))); }

    // Runs one script line and fails the test when it does not succeed.
    void run(const std::string& line) {
        const desktop::ScriptRunner::Result result = session->runner().runLine(line, 1);
        EXPECT_TRUE(result.ok) << line << ": " << result.error;
    }
    desktop::ScriptRunner::Result attempt(const std::string& line) {
        return session->runner().runLine(line, 1);
    }

    desktop::HostSimulator::Timings timings;
    TempFolder dir{"kivo-desktop"};
    std::ostringstream out;
    std::vector<std::vector<std::string>> started;
    std::unique_ptr<desktop::DesktopSession> session;
};

}  // namespace kivo::test
