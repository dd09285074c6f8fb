/*
 * Builds, drives and tears down one run of the engine. create() picks the drawing surface, the
 * constructor builds the services on it, frame() advances them in a fixed order, and the
 * destructor empties them before it destroys them. g_current names the App whose code is running;
 * Scope swaps it for the length of a call and puts it back, so calls into several Apps can nest.
 */
#include "engine/app/App.h"

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/app/Registry.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/bridge/HostBridge.h"
#include "engine/input/InputRouter.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/Renderer.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/storage/SettingsStore.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {
// A handle rather than an App pointer, so that it reads null instead of dangling once its App is
// destroyed.
std::shared_ptr<const AppHandle> g_current;
std::vector<App*> g_live;  // in order of creation
constexpr const char* kSettingsFile = "settings.sqlite";
}  // namespace

App* App::current() { return g_current ? g_current->get() : nullptr; }

std::shared_ptr<const AppHandle> App::currentHandle() { return g_current; }

App::Scope::Scope(App& app) : m_previous(std::move(g_current)) { g_current = app.m_handle; }

App::Scope::~Scope() {
    // The handle outlives its App, so a null inside it shows that the previous App was destroyed
    // during this scope. With A and B live and A destroyed inside a scope of B, B stays current.
    if (m_previous && !m_previous->get()) {
        g_current = g_live.empty() ? nullptr : g_live.back()->m_handle;
    } else {
        g_current = std::move(m_previous);
    }
}

std::unique_ptr<App> App::create(const AppConfig& config) {
    std::unique_ptr<Renderer> renderer;
    // A config that asks for a window but brings none also gets the off-screen surface;
    // setWindowSize() tests the same condition.
    if (config.headless || !config.window) {
        renderer = Renderer::createHeadless(config.windowSize);
    } else {
        renderer = Renderer::createForWindow(static_cast<SDL_Window*>(config.window));
    }
    if (!renderer) {
        logError("cannot create a drawing surface of ", std::lround(config.windowSize.width), "x",
                 std::lround(config.windowSize.height));
        return nullptr;
    }
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<App>(new App(config, std::move(renderer)));
}

App::App(const AppConfig& config, std::unique_ptr<Renderer> renderer)
    : m_config(config),
      m_random(config.seed),
      m_windowSize(config.windowSize),
      m_renderer(std::move(renderer)) {
    m_handle = std::shared_ptr<AppHandle>(new AppHandle(this));
    g_live.push_back(this);
    // Made current before any service is built, and left so afterwards: the newest App is the
    // current one outside every scope.
    g_current = m_handle;
    m_scheduler = std::make_unique<Scheduler>();
    m_actions = std::make_unique<ActionManager>();
    // The dispatcher gets the address of m_sceneRoot, not its value, so later scene changes reach
    // it without another call.
    m_touches = std::make_unique<TouchDispatcher>(&m_sceneRoot);
    m_input = std::make_unique<InputRouter>(*m_touches, *this);
    m_files = std::make_unique<FileSystem>(config.assetRoot);
    // Built on the renderer and the file system, so both must exist first and the destructor drops
    // the textures before the renderer.
    m_textures = std::make_unique<TextureCache>(*m_renderer, *m_files);
    m_audio = AudioEngine::create(config.mute);
    std::string settingsPath;
    // Without a usable writable folder, settingsPath stays empty.
    if (!config.writableDir.empty() && m_files->setWritablePath(config.writableDir)) {
        settingsPath = m_files->getWritablePath() + kSettingsFile;
    }
    m_settings = std::make_unique<SettingsStore>(settingsPath);
    m_bridge = std::make_unique<HostBridge>();
    m_registry = std::make_unique<Registry>();
}

App::~App() {
    // Declared first so that it ends last in this body, after the handle is nulled and the App has
    // left g_live. If this App was current, the scope then falls back to the newest one still
    // live.
    const Scope scope(*this);
    // Leave the scene first so every node's exit runs while all services still exist.
    if (m_scene) {
        if (m_scene->isRunning()) m_scene->onExit();
        m_scene->cleanup();
    }
    m_registry->clear();
    m_scene.reset();
    m_sceneRoot = nullptr;
    // Callbacks may own nodes; destroy them while every service such a node unregisters from is here.
    m_touches->clear();
    m_actions->clear();
    m_scheduler->clear();
    m_settings->commit();
    // From here on the nodes still alive, here or elsewhere, reach no service of this run.
    m_handle->m_app = nullptr;
    // Has to happen before the scope ends, or this App could be picked as the current one again.
    std::erase(g_live, this);
    m_bridge.reset();
    m_audio.reset();
    m_textures.reset();
    m_renderer.reset();
    m_registry.reset();
    m_input.reset();
    m_touches.reset();
    m_actions.reset();
    m_scheduler.reset();
}

void App::setWindowSize(Size size) {
    m_windowSize = size;
    // The renderer of a real window is not resized from here; only the stored size changes.
    if (m_config.headless || !m_config.window) m_renderer->resize(size);
}

void App::runWithScene(const std::shared_ptr<Scene>& scene) {
    if (m_scene == scene) return;
    // Nodes reach the services of the App they were made in, so a foreign scene would run on
    // another run's timers and actions. A null scene passes and leaves the App with none.
    if (scene && scene->getApp() != this) {
        logError("cannot run a scene made in another run of the engine");
        return;
    }
    const Scope scope(*this);
    // Cancelled first, so that the views holding the touches hear it before they go.
    m_touches->cancelAllTouches();
    if (m_scene) {
        // A scene that is not running has no exit to run, but is cleaned up all the same.
        if (m_scene->isRunning()) m_scene->onExit();
        m_scene->cleanup();
    }
    m_scene = scene;
    m_sceneRoot = scene.get();
    // Entered last, so that code run by onEnter() already finds the new scene through
    // getRunningScene().
    if (m_scene) m_scene->onEnter();
}

Scene* App::getRunningScene() const { return m_scene.get(); }

void App::frame(float dt) {
    // Read only here: a stopAnimation() called during a frame lets that frame finish and holds
    // back the next.
    if (!m_loopRunning) return;
    const Scope scope(*this);
    // Count and time move first, so whatever the frame runs sees the values that include it.
    ++m_frameCount;
    m_elapsed += dt;
    m_bridge->deliverPending();
    if (m_frameHook) m_frameHook(dt);
    m_scheduler->beginFrame();
    // Actions step before timers, so a timer callback sees the nodes where this frame's actions
    // put them, and drawing follows both.
    m_actions->update(dt);
    m_scheduler->update(dt);
    if (m_config.drawFrames) render();
    m_settings->commit();
}

int App::advance(double seconds) {
    // Rounds to the nearest frame: 0.5 s gives 30 frames, 0.01 s gives 1 and 0.008 s gives none.
    int frames = static_cast<int>(std::lround(seconds / kFixedStep));
    for (int i = 0; i < frames; ++i) frame(static_cast<float>(kFixedStep));
    return frames;
}

void App::render() {
    // Needed for draws on demand; inside frame() it just sets the same App again.
    const Scope scope(*this);
    m_renderer->beginFrame(Color4B{0, 0, 0, 255});
    if (m_scene) m_scene->visit(*m_renderer, AffineTransform::identity(), 255, Color3B::WHITE);
    m_renderer->endFrame();
}

std::unique_ptr<AudioEngine> App::replaceAudio(std::unique_ptr<AudioEngine> audio) {
    std::unique_ptr<AudioEngine> previous = std::move(m_audio);
    // A null argument is replaced by a muted engine, so audio() has an object to return.
    m_audio = audio ? std::move(audio) : AudioEngine::create(true);
    return previous;
}

void App::purgeCachedTextures() { m_textures->removeUnusedTextures(); }

}  // namespace engine
