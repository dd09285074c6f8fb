/*
 * Runs the engine headless inside a test and passes input, time and picture requests on to it.
 * Every constructor ends in the one that makes a writable folder and calls start(), which builds
 * the app and then the input driver on top of it. stop() drops these two but leaves the folder, so
 * restart() brings up a new app on the files the old one saved. Failed lookups and path-based
 * input are reported as non-fatal test failures, so the test goes on after them.
 */
#include "tests/support/TestApp.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/NodeQuery.h"
#include "engine/scene/Scene.h"

namespace fs = std::filesystem;

namespace kivo::test {
namespace {

// "kivo-<suite>-<test>-XXXXXX" under the system's temporary folder.
std::string makeWritableDir() {
    std::string label = "kivo";
    // The info is null when no test is running; the label is then just "kivo".
    if (const auto* info = ::testing::UnitTest::GetInstance()->current_test_info()) {
        label += std::string("-") + info->test_suite_name() + "-" + info->name();
    }
    if (label.size() > 120) label.resize(120);  // file names have a length limit
    // Names of parameterized tests contain slashes, which would read as folders:
    // "Sizes/Grid-Fits/0" becomes "Sizes_Grid-Fits_0". The cast is needed because isalnum is
    // undefined for negative char values.
    std::replace_if(
        label.begin(), label.end(),
        [](char c) { return !(std::isalnum(static_cast<unsigned char>(c)) || c == '-'); }, '_');
    // mkdtemp needs the six X's at the very end, so they are added after the label is cut and
    // cleaned.
    std::string pattern = (fs::temp_directory_path() / (label + "-XXXXXX")).string();
    // mkdtemp writes the final name into its argument, hence a mutable copy with its own
    // terminator.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        ADD_FAILURE() << "cannot make a temporary folder from " << pattern;
        return {};
    }
    return std::string(buffer.data());
}

// Unset, empty and "0" all mean that the folder is removed.
bool keepTestDirs() {
    const char* keep = std::getenv("KIVO_KEEP_TEST_DIRS");
    return keep && *keep && std::string_view(keep) != "0";
}

// Lets the size constructor build its options inside the initializer list.
TestApp::Options withSize(engine::Size size) {
    TestApp::Options options;
    options.windowSize = size;
    return options;
}

}  // namespace

TestApp::TestApp() : TestApp(Options{}) {}

TestApp::TestApp(engine::Size windowSize) : TestApp(withSize(windowSize)) {}

TestApp::TestApp(const Options& options) : m_options(options), m_writableDir(makeWritableDir()) { start(); }

TestApp::~TestApp() {
    // The app goes before its folder, so it is not left running on deleted files.
    stop();
    if (m_writableDir.empty()) return;
    if (keepTestDirs()) {
        std::cerr << "kept test folder " << m_writableDir << "\n";
        return;
    }
    // The overload with an error code does not throw on a failed removal, which matters in a
    // destructor.
    std::error_code ec;
    fs::remove_all(m_writableDir, ec);
}

void TestApp::start() {
    engine::AppConfig config;
    config.windowSize = m_options.windowSize;
    config.headless = true;
    config.drawFrames = false;  // capture() draws on demand
    config.assetRoot = KIVO_TEST_ASSETS;
    config.writableDir = m_writableDir;
    config.mute = m_options.mute;
    config.seed = m_options.seed;
    m_app = engine::App::create(config);
    // On null this returns from start() before the driver is built. ASSERT macros need a void
    // function, one reason this is not in the constructor.
    ASSERT_NE(m_app, nullptr) << "no drawing surface";
    m_input = std::make_unique<engine::InputDriver>(*m_app);
    // With createScene off, the app starts without this empty scene and the test runs its own.
    if (m_options.createScene) m_app->runWithScene(engine::Scene::create());
}

void TestApp::stop() {
    // The driver was built on a reference to the app, so it goes first.
    m_input.reset();
    m_app.reset();
}

void TestApp::restart() {
    stop();
    start();
}

engine::Scene* TestApp::scene() const { return m_app->getRunningScene(); }

void TestApp::advance(double seconds) { m_app->advance(seconds); }

// Runs exactly `n` frames of one fixed step each, for tests that count frames rather than seconds.
void TestApp::frames(int n) {
    for (int i = 0; i < n; ++i) m_app->frame(static_cast<float>(engine::App::kFixedStep));
}

void TestApp::down(float x, float y, int id) { m_input->down(engine::Vec2{x, y}, id); }
void TestApp::move(float x, float y, int id) { m_input->move(engine::Vec2{x, y}, id); }
void TestApp::up(float x, float y, int id) { m_input->up(engine::Vec2{x, y}, id); }
void TestApp::cancel(float x, float y, int id) { m_input->cancel(engine::Vec2{x, y}, id); }
void TestApp::tap(float x, float y, int id) { m_input->tap(engine::Vec2{x, y}, id); }

void TestApp::drag(engine::Vec2 from, engine::Vec2 to, double seconds, int id) {
    m_input->drag(from, to, seconds, id);
}

// The path overloads can fail, unlike those taking a point: the driver returns false and fills in
// the reason, which becomes the failure text.
void TestApp::down(std::string_view path, int id) {
    std::string error;
    if (!m_input->down(path, id, &error)) ADD_FAILURE() << "down: " << error;
}

void TestApp::move(std::string_view path, int id) {
    std::string error;
    if (!m_input->move(path, id, &error)) ADD_FAILURE() << "move: " << error;
}

void TestApp::up(std::string_view path, int id) {
    std::string error;
    if (!m_input->up(path, id, &error)) ADD_FAILURE() << "up: " << error;
}

void TestApp::cancel(std::string_view path, int id) {
    std::string error;
    if (!m_input->cancel(path, id, &error)) ADD_FAILURE() << "cancel: " << error;
}

void TestApp::tap(std::string_view path, int id) {
    std::string error;
    if (!m_input->tap(path, id, &error)) ADD_FAILURE() << "tap: " << error;
}

void TestApp::drag(std::string_view fromPath, std::string_view toPath, double seconds, int id) {
    std::string error;
    if (!m_input->drag(fromPath, toPath, seconds, id, &error)) ADD_FAILURE() << "drag: " << error;
}

void TestApp::back() { m_input->back(); }

// For nodes that may be absent: a well-formed path that matches nothing gives null without failing
// the test. Use get() where the node must exist.
engine::Node* TestApp::find(std::string_view path) const {
    std::string error;
    engine::Node* node = m_input->find(path, &error);
    // A malformed path is a mistake in the test, not an absent node.
    if (!node && !engine::NodePath::parse(path)) ADD_FAILURE() << error;
    return node;
}

std::vector<engine::Node*> TestApp::findAll(std::string_view path) const {
    std::string error;
    engine::Scene* root = scene();
    // Without a running scene the result is empty and no failure is added, and the path is not
    // checked either.
    if (!root) return {};
    std::vector<engine::Node*> nodes = engine::findNodes(*root, path, &error);
    // An empty list alone is a valid answer; only an error text fails the test.
    if (!error.empty()) ADD_FAILURE() << error;
    return nodes;
}

engine::Node* TestApp::get(std::string_view path) const {
    std::string error;
    engine::Node* node = m_input->find(path, &error);
    if (!node) ADD_FAILURE() << error;
    return node;
}

engine::Image TestApp::capture() {
    // start() turned off drawing in frames, so the current state has to be drawn before its pixels
    // are read.
    m_app->render();
    return m_app->renderer().readPixels();
}

void TestApp::writePng(const std::string& path) {
    if (!writePng(capture(), path)) ADD_FAILURE() << "cannot write " << path;
}

bool TestApp::writePng(const engine::Image& image, const std::string& path) { return image.savePng(path); }

PictureDiff TestApp::comparePictures(const engine::Image& a, const engine::Image& b, int tolerance) {
    PictureDiff diff;
    diff.sameSize = a.width() == b.width() && a.height() == b.height();
    if (!diff.sameSize) {
        // Pictures of different sizes count as wholly different, over the larger width and height:
        // 10x20 against 15x10 gives 300 of 300.
        diff.total = static_cast<size_t>(std::max(a.width(), b.width())) *
                     static_cast<size_t>(std::max(a.height(), b.height()));
        diff.differing = diff.total;
        return diff;
    }
    diff.total = static_cast<size_t>(a.width()) * static_cast<size_t>(a.height());
    const uint8_t* pa = a.data();
    const uint8_t* pb = b.data();
    // Steps through both buffers together, taking four bytes a pixel with no padding between rows.
    for (size_t i = 0; i < diff.total; ++i, pa += 4, pb += 4) {
        for (int c = 0; c < 4; ++c) {
            // The limit applies to each channel alone and is inclusive: with tolerance 2, 100
            // against 102 passes and 103 does not. The break counts a pixel once, however many
            // channels differ.
            if (std::abs(static_cast<int>(pa[c]) - static_cast<int>(pb[c])) > tolerance) {
                ++diff.differing;
                break;
            }
        }
    }
    return diff;
}

}  // namespace kivo::test
