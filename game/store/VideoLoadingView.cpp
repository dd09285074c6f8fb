/*
 * Builds a modal wait cover as the view is created: a grey backdrop, then a centred, scaled
 * picture that turns without end.
 */
#include "game/store/VideoLoadingView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"

using namespace engine;

void VideoLoadingView::onRun() {
    addGrayLayer();
    auto picture = Sprite::create(kPicture);
    if (!picture) return;
    Size window = getApp()->getWindowSize();
    picture->setPosition(window.width / 2, window.height / 2);
    picture->setScale(KivoScreenManager::getInstance()->getScreenBigScale680_1024());
    Sprite* spinner = picture.get();
    // Each round goes to 180 and then 360 degrees in two seconds; the reset to 0 lets the next
    // round start from the same angle.
    picture->runAction(RepeatForever::create(Sequence::create({
        RotateTo::create(1.0f, 180.0f),
        RotateTo::create(1.0f, 360.0f),
        CallFunc::create([spinner] { spinner->setRotation(0.0f); }),
    })));
    setUINode(spinner);
    addChild(picture);
}

// Claiming the touch makes the swallowing listener keep it from whatever lies below.
bool VideoLoadingView::onTouchBegan(Touch*, Event*) { return true; }
