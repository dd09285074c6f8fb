/*
 * Covers the window with one centred picture, scaled by the larger of the two window ratios, then
 * hands six sound effects to the sound manager for preloading. A missing picture skips only the
 * drawing; the preloading still runs.
 */
#include "game/app/LoadingView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoSoundManager.h"

void LoadingView::onRun() {
    engine::Size window = getApp()->getWindowSize();
    if (auto picture = engine::Sprite::create("loading.png")) {
        picture->setScale(KivoScreenManager::getInstance()->getScreenBigScale());
        picture->setPosition(window.width / 2, window.height / 2);
        addChild(picture);
    }
    // The 0.1 s wait lets the picture reach the screen before the preloading starts.
    runAction(engine::Sequence::create({
        engine::DelayTime::create(0.1f),
        engine::CallFunc::create([] {
            KivoSoundManager* sound = KivoSoundManager::getInstance();
            for (const char* effect :
                 {"click_btn.mp3", "lingling.mp3", "shua.mp3", "tumo.mp3", "xiangji.mp3", "xingxing.mp3"}) {
                sound->onPreloadEffect(effect);
            }
        }),
    }));
}

bool LoadingView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }
