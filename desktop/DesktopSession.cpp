/*
 * Builds the parts of a run on top of the App and connects them by plain pointers and callbacks,
 * with the session as their owner. Both the host's quit callback and requestQuit() set one flag,
 * which stepFrame() reports as false. The order of construction follows who points at whom, and
 * destruction runs backwards.
 */
#include "desktop/DesktopSession.h"

#include <iostream>

#include "desktop/HostOverlay.h"
#include "desktop/InputRouter.h"
#include "desktop/PictureFolder.h"
#include "desktop/ProcessLauncher.h"
#include "engine/bridge/HostBridge.h"

namespace desktop {

std::unique_ptr<DesktopSession> DesktopSession::create(const Config& config) {
    std::unique_ptr<engine::App> app = engine::App::create(config.app);
    if (!app) return nullptr;
    // The constructor is private, so std::make_unique cannot reach it.
    return std::unique_ptr<DesktopSession>(new DesktopSession(std::move(app), config));
}

DesktopSession::DesktopSession(std::unique_ptr<engine::App> app, const Config& config)
    : m_app(std::move(app)) {
    m_launcher = std::make_unique<ProcessLauncher>();
    // Without a folder the pointer stays null, and the host and pictures() hand on that null.
    if (!config.pictureFolder.empty()) m_pictures = std::make_unique<PictureFolder>(config.pictureFolder);

    HostSimulator::Services services;
    services.pictures = m_pictures.get();
    services.startProgram =
        config.startProgram ? config.startProgram : [this](const std::vector<std::string>& argv) {
            return m_launcher->startDetached(argv);
        };
    services.quit = [this] { m_quit = true; };
    services.recordOnly = config.recordOnly;
    m_host = std::make_unique<HostSimulator>(m_app->bridge(), std::move(services), config.timings);
    m_overlay = std::make_unique<HostOverlay>(*m_app, *m_host);
    m_input = std::make_unique<InputRouter>(*m_app, m_host.get(), m_overlay.get());

    ScriptRunner::Environment env;
    env.app = m_app.get();
    env.input = m_input.get();
    env.overlay = m_overlay.get();
    env.stepFrame = [this] { return stepFrame(); };
    env.shotDir = config.shotDir;
    env.out = config.out ? config.out : &std::cout;
    env.announceShots = config.announceShots;
    m_runner = std::make_unique<ScriptRunner>(std::move(env));

    m_app->setFrameHook([this](float dt) {
        m_host->update(dt);
        m_overlay->sync();
        m_launcher->reapFinished();
    });
}

DesktopSession::~DesktopSession() {
    const engine::App::Scope scope(*m_app);
    // The game may still call the host while its scene goes away; those calls must find nothing.
    m_app->setFrameHook({});
    m_app->bridge().unregisterAll();
    // Users go before what they point at. The launcher and the pictures folder are members
    // destroyed after this body, so they outlive the host that borrows them.
    m_runner.reset();
    m_input.reset();
    m_overlay.reset();
    m_host.reset();
    m_app.reset();
}

void DesktopSession::start(const GameEntry& game) {
    const engine::App::Scope scope(*m_app);
    // Registered first, so the game's entry point can already call the host.
    m_host->registerMethods();
    if (game) game(*m_app);
    m_overlay->sync();
}

bool DesktopSession::stepFrame() {
    if (m_quit) return false;
    // The flag is tested again because a quit may be requested during the frame itself.
    if (m_stepper) return m_stepper() && !m_quit;
    m_app->frame(static_cast<float>(engine::App::kFixedStep));
    return !m_quit;
}

}  // namespace desktop
