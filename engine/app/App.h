#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/base/Random.h"
#include "engine/base/Size.h"

namespace engine {

class ActionManager;
class AudioEngine;
class FileSystem;
class HostBridge;
class Node;
class Registry;
class Renderer;
class Scene;
class Scheduler;
class SettingsStore;
class TextureCache;
class TouchDispatcher;
class InputRouter;

struct AppConfig {
    Size windowSize{720, 1280};
    // Headless: an off-screen software surface; otherwise the host hands in a window (see Renderer).
    bool headless = true;
    void* window = nullptr;  // an SDL_Window* owned by the host, when not headless
    // Compiled assets root; names are looked up as given, then under the search paths below it.
    std::string assetRoot;
    // Writable folder for the settings store and other files; created when missing.
    std::string writableDir;
    bool mute = false;
    // Whether frame() draws the scene. Headless tests and scripts turn it off: they draw on demand
    // (App::render, screenshots through a render texture), and skipping the rest saves most of a
    // frame's time.
    bool drawFrames = true;
    // Seed of the run's random generator (see Random).
    long seed = 1;
};

class App;

// What a node keeps of the App it was made in: it reads null once that App is gone, so a node that
// outlives its run reaches no service, and never those of another run.
class AppHandle {
public:
    App* get() const { return m_app; }

private:
    friend class App;
    explicit AppHandle(App* app) : m_app(app) {}
    App* m_app;
};

// One run of the engine: the frame loop and every service of that run. Several Apps may live in one
// process; each node belongs to the App that was current when it was made and reaches only that
// App's services (Node::getApp). An App is current while it runs a frame, draws, routes an input,
// changes scene or is destroyed, so what those run creates is its own; between them the newest live
// App is current.
class App {
public:
    // The App of a config, or null when no drawing surface can be made (the reason is on stderr):
    // nothing of a run works without one, and the program decides what to do.
    [[nodiscard]] static std::unique_ptr<App> create(const AppConfig& config);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // The App being run, or else the newest live App, or null when there is none.
    static App* current();
    // The handle of current(), or null when there is none.
    static std::shared_ptr<const AppHandle> currentHandle();

    // Makes an App current until the scope ends, then restores the one before (or, if that one is
    // gone meanwhile, the newest live App).
    class Scope {
    public:
        explicit Scope(App& app);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        std::shared_ptr<const AppHandle> m_previous;
    };

    const AppConfig& config() const { return m_config; }
    Size getWindowSize() const { return m_windowSize; }
    // Called by the host when the window is resized.
    void setWindowSize(Size size);

    Scheduler& scheduler() { return *m_scheduler; }
    ActionManager& actionManager() { return *m_actions; }
    TouchDispatcher& touchDispatcher() { return *m_touches; }
    // Where every touch and back key of the run comes in (tests, scripts, replays, the window).
    InputRouter& inputRouter() { return *m_input; }
    FileSystem& fileSystem() { return *m_files; }
    TextureCache& textureCache() { return *m_textures; }
    Renderer& renderer() { return *m_renderer; }
    AudioEngine& audio() { return *m_audio; }
    // Swaps the audio service (tests wrap it in a recorder); returns the previous one.
    std::unique_ptr<AudioEngine> replaceAudio(std::unique_ptr<AudioEngine> audio);
    SettingsStore& settings() { return *m_settings; }
    HostBridge& bridge() { return *m_bridge; }
    // The game's singletons; emptied before the services above go.
    Registry& registry() { return *m_registry; }

    // The one running scene; replaces (and exits) an earlier one.
    void runWithScene(const std::shared_ptr<Scene>& scene);
    Scene* getRunningScene() const;

    // Frame interval for windowed runs (headless runs always step 1/60 s).
    void setAnimationInterval(double seconds) { m_frameInterval = seconds; }
    double getAnimationInterval() const { return m_frameInterval; }

    // The background stop and restart of the frame loop. While stopped, frame() does nothing.
    void stopAnimation() { m_loopRunning = false; }
    void startAnimation() { m_loopRunning = true; }
    bool isAnimating() const { return m_loopRunning; }

    // One frame: queued host notifications, timers and actions by dt, drawing (when drawFrames is
    // set), then the settings written during the frame are committed.
    void frame(float dt);
    // Headless: runs round(seconds * 60) frames of exactly 1/60 s. Returns the frames run.
    int advance(double seconds);
    static constexpr double kFixedStep = 1.0 / 60.0;
    // The run's random generator, seeded with AppConfig::seed.
    Random& random() { return m_random; }
    // Frames run so far.
    uint64_t frameCount() const { return m_frameCount; }
    // Seconds of game time so far (sum of frame dts).
    double elapsedTime() const { return m_elapsed; }

    // Draws the current scene into the renderer's target without advancing time.
    void render();

    // Called once at the start of each frame, after the notifications (for hosts).
    void setFrameHook(std::function<void(float)> hook) { m_frameHook = std::move(hook); }

    // Drops textures that no node uses any more.
    void purgeCachedTextures();

private:
    App(const AppConfig& config, std::unique_ptr<Renderer> renderer);

    AppConfig m_config;
    Random m_random;
    Size m_windowSize;
    double m_frameInterval = 1.0 / 60.0;
    bool m_loopRunning = true;
    uint64_t m_frameCount = 0;
    double m_elapsed = 0.0;
    std::shared_ptr<AppHandle> m_handle;
    std::function<void(float)> m_frameHook;

    Node* m_sceneRoot = nullptr;
    std::shared_ptr<Scene> m_scene;

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actions;
    std::unique_ptr<TouchDispatcher> m_touches;
    std::unique_ptr<InputRouter> m_input;
    std::unique_ptr<FileSystem> m_files;
    std::unique_ptr<Renderer> m_renderer;
    std::unique_ptr<TextureCache> m_textures;
    std::unique_ptr<AudioEngine> m_audio;
    std::unique_ptr<SettingsStore> m_settings;
    std::unique_ptr<HostBridge> m_bridge;
    std::unique_ptr<Registry> m_registry;
};

}  // namespace engine
