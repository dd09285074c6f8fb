/*
 * Slides a camera button into place and, when it is touched, hides itself for the moment the photo
 * frame opens. The whole job is done in onTouchBegan, which returns false in every case, so the
 * move and end handlers have nothing to do.
 */
#include "game/steps/beauty/ShowToolView.h"

#include "engine/action/ActionEase.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/PrintScreenView.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"

void ShowToolView::onRun() {
    auto layout =
        KivoReaderManager::getInstance()->getNodeFromStudio("xiangji.csb", ALIGN_BOTTOM, SCALE_SMALL);
    if (!addUINode(layout)) return;
    // The slide starts from wherever the layout puts the camera, and the ease carries it slightly
    // past the end point before it settles.
    if (engine::Node* camera = layout->getChildByName(kCameraName)) {
        camera->runAction(engine::EaseBackOut::create(
            engine::MoveTo::create(kSlideSeconds, engine::Vec2{kCameraX, kCameraY})));
    }
}

void ShowToolView::onExit() {
    // No touch end follows a refused touch, so the camera set in onTouchBegan remains the click
    // node until it is replaced or cleared here.
    setClickNode(nullptr);
    KivoBaseView::onExit();
}

bool ShowToolView::onTouchBegan(engine::Touch* touch, engine::Event*) {
    m_lastTouch = touch->getLocation();
    engine::Node* ui = getUINode();
    engine::Node* camera = ui ? ui->getChildByName(kCameraName) : nullptr;
    if (!getIsClickNode(camera, m_lastTouch)) return false;
    setClickNode(camera);
    // The frame takes its picture as it opens: the camera is out of it.
    camera->setVisible(false);
    // Both nodes must be hidden before open and shown again only after it returns, or the button
    // would appear in the photo.
    ui->setVisible(false);
    // What the bar's save button does.
    PrintScreenView::open();
    KivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    ui->setVisible(true);
    camera->setVisible(true);
    return false;
}

void ShowToolView::onTouchMoved(engine::Touch*, engine::Event*) {}

void ShowToolView::onTouchEnded(engine::Touch*, engine::Event*) {}
