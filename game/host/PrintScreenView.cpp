#include "game/host/PrintScreenView.h"

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoPrintScreenManager.h"
#include "game/host/KivoUiLayer.h"

using namespace engine;

namespace {
constexpr const char* kButtons[] = {"close", "email", "photo"};
}  // namespace

void PrintScreenView::open() {
    if (auto frame = create()) KivoUiLayer::getInstance()->addHideBannerUI(frame);
}

void PrintScreenView::onRun() {
    KivoSoundManager::getInstance()->onPlayEffect("xiangji.mp3");
    Size window = getApp()->getWindowSize();
    if (auto backdrop = Sprite::create("printscreen/printscreen_alpha_bg.png")) {
        backdrop->setPosition(window.width / 2, window.height / 2);
        backdrop->setScale(KivoScreenManager::getInstance()->getScreenBigScale680_1024());
        addChild(backdrop);
    }
    auto layout = KivoReaderManager::getInstance()->getNodeFromStudio680_1024("printscreen/printscreen.csb",
                                                                              ALIGN_CENTER, SCALE_FULL);
    if (!addUINode(layout)) return;

    // Taken before the frame is on the dialog layer, so the frame is not in its own picture. The
    // frame shows it through a sprite of its own: the capture is reused by the next frame.
    std::shared_ptr<RenderTexture> capture = KivoPrintScreenManager::getInstance()->printScreen();
    Node* png = layout->getChildByName("png");
    Node* core = layout->getChildByName("core");
    if (capture && png && core && window.width > 0 && window.height > 0) {
        if (auto picture = Sprite::createWithTexture(capture->getTexture())) {
            Size box = png->getContentSize();
            picture->setPosition(box.width / 2, box.height / 2);
            picture->setScale(core->getContentSize().width * core->getScaleX() / window.width,
                              core->getContentSize().height * core->getScaleY() / window.height);
            png->addChild(picture, 0, kCaptureName);
        }
    }

    // The layout is stretched unevenly to the window; the buttons are scaled back to round.
    float sx = layout->getScaleX(), sy = layout->getScaleY();
    if (sx <= 0 || sy <= 0) return;
    for (const char* name : kButtons) {
        Node* button = layout->getChildByName(name);
        if (!button) continue;
        if (sx <= sy) {
            button->setScaleY(sx / sy);
        } else {
            button->setScaleX(sy / sx);
        }
    }
}

void PrintScreenView::onEnter() {
    if (KivoEffectLayer* effects = KivoEffectLayer::getInstance()) effects->setVisible(false);
    KivoBaseView::onEnter();
}

void PrintScreenView::onExit() {
    if (KivoEffectLayer* effects = KivoEffectLayer::getInstance()) effects->setVisible(true);
    KivoBaseView::onExit();
}

bool PrintScreenView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (Node* ui = getUINode()) {
        for (const char* name : kButtons) {
            Node* button = ui->getChildByName(name);
            if (!getIsClickNode(button, touch->getLocation())) continue;
            setClickNode(button);
            break;
        }
    }
    // The frame is modal: a touch beside its buttons reaches nothing below it either (the save
    // button of the bar among them).
    return true;
}

void PrintScreenView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    setClickNode(nullptr);
    KivoPrintScreenManager* manager = KivoPrintScreenManager::getInstance();
    if (clicked->getName() == "email") {
        manager->sendEmailPrintScreen();
    } else if (clicked->getName() == "photo") {
        manager->savePrintScreen();
    } else if (clicked->getName() == "close") {
        // Removes this view: nothing of it may be touched after this call.
        KivoUiLayer::getInstance()->removeHideBannerUI(this);
    }
}
