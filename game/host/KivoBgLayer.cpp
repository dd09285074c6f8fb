#include "game/host/KivoBgLayer.h"

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "game/core/KivoSingleton.h"
#include "game/host/KivoSDKManager.h"
#include "game/state/KivoData.h"

KivoBgLayer* KivoBgLayer::getInstance() { return kivoSingleton<KivoBgLayer>(); }

void KivoBgLayer::onEnter() {
    m_keyListener = engine::KeyboardListener::create();
    m_keyListener->onKeyReleased = [this](int keyCode, engine::Event*) {
        if (keyCode == engine::KeyboardListener::kKeyBack) onBackKey();
    };
    engine::App::current()->touchDispatcher().addKeyboardListener(m_keyListener, this);
    engine::Layer::onEnter();
}

void KivoBgLayer::onExit() {
    if (m_keyListener) engine::App::current()->touchDispatcher().removeKeyboardListener(m_keyListener.get());
    m_keyListener.reset();
    engine::Layer::onExit();
}

void KivoBgLayer::onBackKey() {
    KivoData* data = KivoData::getInstance();
    if (!data->getIsCommon()) {
        data->setIsCommon(true);
        KivoSDKManager::getInstance()->showCommon();
    } else {
        KivoSDKManager::getInstance()->showExit();
    }
}
