/*
 * Shows the notice that coins are short, as a modal dialog over a grey layer. The press stores the
 * button that was hit, and the release reads it back: either button closes the dialog, "minigame"
 * after calling the coin manager first.
 */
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
    addUINode(
        KivoReaderManager::getInstance()->getNodeFromStudio680_1024(kLayoutFile, ALIGN_CENTER, SCALE_SMALL));
}

bool BuyFailView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(getClickChild(getUINode(), {kCloseName, kMiniGameName}, touch->getLocation()));
    return true;
}

void BuyFailView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    // A press that hit no button leaves the dialog open.
    if (!clicked) return;
    const std::string& name = clicked->getName();
    if (name == kMiniGameName) {
        KivoCoinManager::getInstance()->onOpenMiniGame();
    } else if (name != kCloseName) {
        return;
    }
    removeFromParent();
}
