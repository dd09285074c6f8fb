/*
 * Root layer that listens for the back key and turns its release into a request to the host,
 * choosing between two panels by a flag in KivoData.
 */
#include "game/host/KivoBgLayer.h"

#include "engine/input/TouchListener.h"
#include "game/core/KivoSingleton.h"
#include "game/host/KivoSDKManager.h"
#include "game/state/KivoData.h"

KivoBgLayer* KivoBgLayer::getInstance() { return kivoSingleton<KivoBgLayer>(); }

bool KivoBgLayer::init() {
    if (!engine::Layer::init()) return false;
    auto keys = engine::KeyboardListener::create();
    keys->onKeyReleased = [this](int keyCode, engine::Event*) {
        if (keyCode == engine::KeyboardListener::kKeyBack) onBackKey();
    };
    setKeyboardListener(std::move(keys));
    return true;
}

void KivoBgLayer::onBackKey() {
    KivoData* data = KivoData::getInstance();
    if (!data->getIsCommon()) {
        // Set whether or not the host has the panel, so the next press asks for the exit dialog
        // either way.
        data->setIsCommon(true);
        KivoSDKManager::getInstance()->showCommon();
    } else {
        KivoSDKManager::getInstance()->showExit();
    }
}
