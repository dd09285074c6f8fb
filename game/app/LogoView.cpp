/*
 * Centres the logo in the window and queues a timed, covered switch to the home screen, which goes
 * ahead even when the logo picture cannot be created.
 */
#include "game/app/LogoView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"

void LogoView::onRun() {
    engine::Size window = getApp()->getWindowSize();
    if (auto logo = engine::Sprite::create("logo.png")) {
        logo->setScale(KivoScreenManager::getInstance()->getScreenBigScale());
        logo->setPosition(window.width / 2, window.height / 2);
        addChild(logo);
    }
    // The callback holds no pointer to this view, which the switch replaces.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(0.5f),
        engine::CallFunc::create([] { KivoScreenManager::getInstance()->changeScene(SCENE_HOME, true); }),
    }));
}
