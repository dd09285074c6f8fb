#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/bridge/HostBridge.h"
#include "game/app/KivoMain.h"
#include "game/host/KivoHostNames.h"
#include "tests/support/TestApp.h"

namespace kivo::test {

// How many times an effect whose path ends with `name` was started.
inline size_t countEffect(const engine::RecordingAudio& audio, const std::string& name) {
    size_t n = 0;
    for (const std::string& path : audio.effectsPlayed()) {
        n += path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    }
    return n;
}

// Records every host call the game makes, in order.
class HostRecorder {
public:
    void install(engine::HostBridge& bridge) {
        for (const char* method : kivo_host::kVoidMethods) {
            bridge.registerStaticMethod(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature,
                                        [this, method](const std::vector<std::string>&) {
                                            calls.emplace_back(method);
                                            return std::string{};
                                        });
        }
    }
    size_t count(const std::string& method) const {
        size_t n = 0;
        for (const auto& c : calls) n += c == method;
        return n;
    }

    std::vector<std::string> calls;
};

// A game run at the fixed clock: the engine, a recording audio service and host, then the game's own
// start-up as the host would call it.
class GameFixture : public ::testing::Test {
protected:
    explicit GameFixture(engine::Size window = {720, 1280}) : m_window(window) {}

    void SetUp() override { boot(); }

    void boot() {
        TestApp::Options options;
        options.windowSize = m_window;
        options.createScene = false;
        if (!m_test) {
            m_test = std::make_unique<TestApp>(options);
        } else {
            m_test->restart();
        }
        wire();
    }

    // Engine services only; the game is started by launch().
    void wire() {
        auto recorder = std::make_unique<engine::RecordingAudio>();
        m_audio = recorder.get();
        m_test->app().replaceAudio(std::move(recorder));
        m_host = HostRecorder{};
        m_host.install(m_test->app().bridge());
    }

    void launch() { KivoMain::applicationDidFinishLaunching(); }

    // A relaunch on the same save data.
    void relaunch() {
        m_test->restart();
        wire();
    }

    TestApp& test() { return *m_test; }
    engine::App& app() { return m_test->app(); }
    void advance(double seconds) { m_test->advance(seconds); }
    void frames(int n) { m_test->frames(n); }

    engine::Size m_window;
    std::unique_ptr<TestApp> m_test;
    engine::RecordingAudio* m_audio = nullptr;
    HostRecorder m_host;
};

}  // namespace kivo::test
