/*
 * Loads the panel's layout, animates the button in it and reports a tap on that button to
 * KivoSDKManager. The layout has to pass through addUINode before addAction runs, because the
 * button is looked up through getUINode. Without a button nothing is animated; a missing flag or
 * sparkle file only drops that part.
 */
#include "game/host/MoreGamesView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/host/KivoSDKManager.h"

using namespace engine;

void MoreGamesView::onRun() {
    auto layout = KivoReaderManager::getInstance()->getActionNodeFromStudio(
        "moregames/moregames.csb", ALIGN_BOTTOM_RIGHT, SCALE_SMALL, true);
    if (!addUINode(layout)) return;
    addAction();
}

void MoreGamesView::addAction() {
    Node* ui = getUINode();
    Node* button = ui ? ui->getChildByName(kButtonName) : nullptr;
    if (!button) return;

    for (const auto& child : button->getChildren()) {
        if (child->getName() != kIconName) continue;
        Node* icon = child.get();
        // Hidden at first, or an icon with a later turn would show during its opening wait.
        icon->setVisible(false);
        // The tag sets the place in the cycle: tag 3 waits 2 s, shows for 1 s and stays hidden for
        // 1 s, 4 s in all.
        float turn = static_cast<float>(icon->getTag());
        // Icons tagged 1 to 4 take their one-second turns one after another in a 4 s cycle.
        icon->runAction(RepeatForever::create(Sequence::create({
            DelayTime::create((turn - 1) * kIconSeconds),
            Show::create(),
            DelayTime::create(kIconSeconds),
            Hide::create(),
            DelayTime::create((kIconTurns - turn) * kIconSeconds),
        })));
    }

    if (Node* flag = button->getChildByName(kFlagName)) {
        flag->runAction(RepeatForever::create(
            Sequence::create(ScaleTo::create(0.5f, 1.1f), ScaleTo::create(0.5f, 0.9f))));
    }

    auto sparkle = ParticleSystem::create(kSparkleFile);
    if (!sparkle) return;
    Vec2 p = button->getPosition();
    // The button's position is taken as its centre, so half the scaled size reaches an edge: width
    // 200 at scale 0.5 gives 50.
    float w = button->getContentSize().width * 0.5f * button->getScaleX();
    float h = button->getContentSize().height * 0.5f * button->getScaleY();
    // Starts at the corner where the last move ends, so the loop repeats without a jump.
    sparkle->setPosition(p.x - w, p.y + h);
    // Clockwise around the button's rectangle, one side a second.
    sparkle->runAction(RepeatForever::create(Sequence::create({
        MoveTo::create(1.0f, {p.x + w, p.y + h}),
        MoveTo::create(1.0f, {p.x + w, p.y - h}),
        MoveTo::create(1.0f, {p.x - w, p.y - h}),
        MoveTo::create(1.0f, {p.x - w, p.y + h}),
    })));
    // Added to the node the button was found in, because the path is built from the button's
    // position there.
    ui->addChild(sparkle);
}

bool MoreGamesView::onTouchBegan(Touch* touch, Event*) {
    Node* ui = getUINode();
    Node* button = ui ? ui->getChildByName(kButtonName) : nullptr;
    if (!getIsClickNode(button, touch->getLocation())) return false;
    setClickNode(button);
    return true;
}

// Wherever the finger is lifted: the touch began on the button.
void MoreGamesView::onTouchEnded(Touch*, Event*) { KivoSDKManager::getInstance()->onMore(); }
