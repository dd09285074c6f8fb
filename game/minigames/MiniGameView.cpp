/*
 * Shows the mini-game button as a single scaled sprite and registers it as the view's UI node;
 * without the image the view stays empty.
 */
#include "game/minigames/MiniGameView.h"

#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"

void MiniGameView::onRun() {
    auto button = engine::Sprite::create("minigame_btn.png");
    if (!button) return;
    button->setName("minigame");
    button->setScale(KivoScreenManager::getInstance()->getScreenSmallScale());
    addChild(button);
    setUINode(button.get());
}
