/*
 * Plays a three-panel comic by giving each panel its own delayed action, with the delays chosen so
 * that one starts as the one before ends. The panels are independent nodes, so the timing holds
 * only while delays and durations are changed together.
 */
#include "game/steps/care/ManHua.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoStepBar.h"

using namespace engine;

void ManHua::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    if (auto bg = reader->getNodeFromStudio(kBgLayout, ALIGN_CENTER, SCALE_BIG); addUIBgNode(bg)) {
        if (Node* other = bg->getChildByName("bg2")) other->setVisible(false);
    }
    if (auto ui = reader->getNodeFromStudio(kLayout, ALIGN_BOTTOM, SCALE_SMALL); addUINode(ui)) {
        // Hides the layout's other group, leaving "tangshang", the one addManHua animates.
        if (Node* other = ui->getChildByName("niushang")) other->setVisible(false);
    }
    addManHua();
}

void ManHua::addManHua() {
    Node* comic = getUINode() ? getUINode()->getChildByName("tangshang") : nullptr;
    if (!comic) return;
    if (Node* first = comic->getChildByName("girl1")) {
        const Vec2 home = first->getPosition();
        // Starts at the mirrored x, so a panel at home x 200 comes in from -200. It waits 0.3 s
        // and moves for 1.0 s, ending at 1.3 s.
        first->setPositionX(-home.x);
        first->runAction(
            Sequence::create(DelayTime::create(0.3f), EaseBackOut::create(MoveTo::create(1.0f, home))));
    }
    if (Node* second = comic->getChildByName("girl2")) {
        const Vec2 home = second->getPosition();
        // Comes from 500 units to the right, between 1.3 s and 2.3 s.
        second->setPositionX(home.x + 500.0f);
        second->runAction(
            Sequence::create(DelayTime::create(1.3f), EaseBackOut::create(MoveTo::create(1.0f, home))));
    }
    if (Node* third = comic->getChildByName("girl3")) {
        // Grows from nothing to 0.8, not to full size, between 2.3 s and 2.8 s. The next button is
        // offered at the end of this sequence, so the offer depends on this panel being in the
        // layout.
        third->setScale(0.0f);
        third->runAction(
            Sequence::create(DelayTime::create(2.3f), EaseBackOut::create(ScaleTo::create(0.5f, 0.8f)),
                             CallFunc::create([] { KivoStepBar::getInstance()->onOfferNext(); })));
    }
}
