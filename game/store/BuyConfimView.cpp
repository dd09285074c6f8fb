/*
 * Shows the payment question as a modal dialog over a grey layer. The press records which button
 * was hit and claims the touch either way; the release acts on that record, so a press outside
 * both buttons leaves the dialog open.
 */
#include "game/store/BuyConfimView.h"

#include <string>

#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"

using namespace engine;

namespace {
constexpr const char* kYesName = "yes";
constexpr const char* kNoName = "no";
}  // namespace

void BuyConfimView::onRun() {
    addGrayLayer();
    addUINode(
        KivoReaderManager::getInstance()->getNodeFromStudio680_1024(kLayoutFile, ALIGN_CENTER, SCALE_SMALL));
}

bool BuyConfimView::onTouchBegan(Touch* touch, Event*) {
    setClickNode(getClickChild(getUINode(), {kYesName, kNoName}, touch->getLocation()));
    return true;
}

void BuyConfimView::onTouchEnded(Touch*, Event*) {
    Node* clicked = getClickNode();
    if (!clicked) return;
    const std::string& name = clicked->getName();
    if (name == kYesName) {
        // Taken out first: the action may open dialogs of its own, and runs once.
        std::function<void()> action = std::move(m_confirmAction);
        // A moved-from std::function has an unspecified value, so it is emptied explicitly.
        m_confirmAction = nullptr;
        if (action) action();
    } else if (name != kNoName) {
        return;
    }
    // Reached by both buttons, and for "yes" only after the action has returned.
    removeFromParent();
}
