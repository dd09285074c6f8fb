#include "game/store/BuyFailView.h"

#include <string>

#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/store/KivoCoinManager.h"

using namespace engine;

namespace {
constexpr const char* kCloseName = "close";
constexpr const char* kMiniGameName = "minigame";
}  // namespace

void BuyFailView::onRun() {
    addGrayLayer();
    if (auto layout = KivoReaderManager::getInstance()->getNodeFromStudio680_1024(kLayoutFile, ALIGN_CENTER,
                                                                                  SCALE_SMALL)) {
        setUINode(layout.get());
        addChild(layout);
    }
}

bool BuyFailView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(nullptr);
    if (Node* ui = getUINode()) {
        for (const char* name : {kCloseName, kMiniGameName}) {
            Node* button = ui->getChildByName(name);
            if (getIsClickNode(button, touch->getLocation())) {
                setClickNode(button);
                break;
            }
        }
    }
    return true;
}

void BuyFailView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    const std::string& name = clicked->getName();
    if (name == kMiniGameName) {
        KivoCoinManager::getInstance()->onOpenMiniGame();
    } else if (name != kCloseName) {
        return;
    }
    removeFromParent();
}
