#include "game/host/KivoPrintScreenManager.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/bridge/HostBridge.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoSingleton.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoHostNames.h"
#include "game/host/KivoUiLayer.h"

KivoPrintScreenManager* KivoPrintScreenManager::getInstance() {
    return kivoSingleton<KivoPrintScreenManager>();
}

std::shared_ptr<engine::RenderTexture> KivoPrintScreenManager::printScreen() {
    m_written = false;
    engine::App* app = engine::App::current();
    if (!app) return nullptr;
    engine::Size window = app->getWindowSize();
    int width = static_cast<int>(window.width);
    int height = static_cast<int>(window.height);
    // Made once and reused; only a window that changed size since (a resized desktop window) needs
    // a new one, or the picture would be cut off or leave a stale border.
    if (!m_capture || m_capture->getPixelsWide() != width || m_capture->getPixelsHigh() != height) {
        m_capture = engine::RenderTexture::create(width, height);
    }
    if (!m_capture) return nullptr;
    m_capture->beginWithClear(0, 0, 0, 0);
    for (engine::Node* layer : {static_cast<engine::Node*>(KivoBgLayer::getInstance()),
                                static_cast<engine::Node*>(KivoMainLayer::getInstance()),
                                static_cast<engine::Node*>(KivoUiLayer::getInstance())}) {
        if (layer) m_capture->visitNode(*layer);
    }
    m_capture->end();
    return m_capture;
}

void KivoPrintScreenManager::savePrintScreen() {
    m_mode = MODE_SAVE;
    beginSavePrintScreen();
}

void KivoPrintScreenManager::sharePrintScreen() {
    m_mode = MODE_SHARE;
    beginSavePrintScreen();
}

void KivoPrintScreenManager::sendEmailPrintScreen() {
    m_mode = MODE_EMAIL;
    beginSavePrintScreen();
}

void KivoPrintScreenManager::beginSavePrintScreen() {
    engine::App* app = engine::App::current();
    if (!app) return;
    if (!m_written) {
        engine::HostBridge::CallResult path = app->bridge().callStatic(
            kivo_host::kBridgeClass, kivo_host::kPicturePathMethod, kivo_host::kStringSignature);
        if (path.found && path.value.empty()) return;
        // The texture holds the captured picture until the next capture, so writing it now gives the
        // picture the frame shows. A picture that could not be written (the engine says why on
        // stderr) is not handed to the host, which would report it saved; the frame stays open and
        // the next tap tries again with a new path.
        if (path.found && !(m_capture && m_capture->saveToFile(path.value))) return;
    }
    // Each request remembers its own mode: "photo" and then "email" within 0.3 s ask for both.
    Mode mode = m_mode;
    if (engine::Scene* scene = app->getRunningScene()) {
        scene->runAction(engine::Sequence::create(engine::DelayTime::create(kHostDelaySeconds),
                                                  engine::CallFunc::create([mode] { callModeHost(mode); })));
    }
    m_written = true;
}

void KivoPrintScreenManager::savePrintScreening() { callModeHost(m_mode); }

void KivoPrintScreenManager::callModeHost(Mode mode) {
    const char* method = nullptr;
    switch (mode) {
        case MODE_SAVE: method = "savePrintScreen"; break;
        case MODE_SHARE: method = "sharePrintScreen"; break;
        case MODE_EMAIL: method = "sendEmailPrintScreen"; break;
        default: return;
    }
    engine::App* app = engine::App::current();
    if (!app) return;
    // A host without the method ignores the call; one that took the picture earns the photo card.
    if (app->bridge().callStatic(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature).found) {
        const std::function<void()>& taken = KivoPrintScreenManager::getInstance()->m_onPictureTaken;
        if (taken) taken();
    }
}
