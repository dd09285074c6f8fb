#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/app/App.h"
#include "engine/app/InputDriver.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/resource/Image.h"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace kivo::test {

// How far two pictures are apart: pixels whose channels differ by more than the tolerance.
struct PictureDiff {
    bool sameSize = false;
    size_t differing = 0;  // every pixel when the sizes differ
    size_t total = 0;      // pixels of the larger picture
    double fraction() const {
        return total ? static_cast<double>(differing) / static_cast<double>(total) : 0.0;
    }
};

// One headless run of the engine for a test: an App at a window size with the fixed 1/60 s clock,
// the compiled assets as its resource root, a fresh writable folder and a running Scene.
//
// The writable folder is removed when the TestApp goes, unless KIVO_KEEP_TEST_DIRS is set in the
// environment (its path is then printed). Touch helpers that take a path (see engine::NodeQuery)
// touch the centre of the first match in drawing order and fail the test when nothing matches.
class TestApp {
public:
    struct Options {
        engine::Size windowSize{720, 1280};
        // False leaves the App without a scene, for code that makes its own (the game's start-up).
        bool createScene = true;
        bool mute = true;
        long seed = 1;  // of the App's random generator
    };

    TestApp();
    explicit TestApp(engine::Size windowSize);
    explicit TestApp(const Options& options);
    ~TestApp();
    TestApp(const TestApp&) = delete;
    TestApp& operator=(const TestApp&) = delete;

    engine::App& app() { return *m_app; }
    // The running scene (null only when there is none).
    engine::Scene* scene() const;
    engine::InputDriver& input() { return *m_input; }
    const std::string& writableDir() const { return m_writableDir; }

    // Runs round(seconds * 60) frames of 1/60 s; frames(n) runs n.
    void advance(double seconds);
    void frames(int n);

    // Touches at world points (origin bottom-left, y up).
    void down(float x, float y, int id = 0);
    void move(float x, float y, int id = 0);
    void up(float x, float y, int id = 0);
    void cancel(float x, float y, int id = 0);
    void tap(float x, float y, int id = 0);
    void drag(engine::Vec2 from, engine::Vec2 to, double seconds, int id = 0);
    // Touches at the centre of the first node matching a path; a failure of the test when none does.
    void down(std::string_view path, int id = 0);
    void move(std::string_view path, int id = 0);
    void up(std::string_view path, int id = 0);
    void cancel(std::string_view path, int id = 0);
    void tap(std::string_view path, int id = 0);
    // Down at `fromPath`, a move each 1/60 s frame along the line for `seconds`, up at `toPath`.
    void drag(std::string_view fromPath, std::string_view toPath, double seconds, int id = 0);
    // The back key, pressed and released.
    void back();

    // The first node matching the path in the running scene, or null (no failure).
    engine::Node* find(std::string_view path) const;
    std::vector<engine::Node*> findAll(std::string_view path) const;
    // The first match, failing the test with the path when there is none.
    engine::Node* get(std::string_view path) const;

    // The current frame, drawn now without advancing time.
    engine::Image capture();
    // Captures and writes a PNG; a failure of the test when it cannot be written.
    void writePng(const std::string& path);
    static bool writePng(const engine::Image& image, const std::string& path);
    // Pixels that differ by more than `tolerance` in any channel (0..255).
    static PictureDiff comparePictures(const engine::Image& a, const engine::Image& b, int tolerance = 0);

    // Destroys the App and makes a new one on the same writable folder, as a relaunch would. Nodes
    // held outside the scene must be dropped by the test before.
    void restart();

private:
    void start();
    void stop();

    Options m_options;
    std::string m_writableDir;
    std::unique_ptr<engine::App> m_app;
    std::unique_ptr<engine::InputDriver> m_input;
};

}  // namespace kivo::test
