/*
 * Runs the dress-up tray: a tapped button is looked up in the list table and handed to the
 * DressView that holds the tray. The shoes list also slides the third page down and shows a
 * pulsing "up" button, and tapping that button reverses both. Page and button are looked up by
 * name on each use and may be missing, so each is checked before it is touched.
 */
#include "game/steps/beauty/DressToolView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/steps/beauty/DressListView.h"
#include "game/steps/beauty/DressView.h"

KivoViewInstance<DressToolView> DressToolView::DressToolViewInstance;

namespace {
constexpr float kUpPulseScale = 1.1f;
}  // namespace

void DressToolView::onRun() {
    setDropType(TOOL_DROP_NONE);
    setIsVertical(false);
    addUINode(
        KivoReaderManager::getInstance()->getNodeFromStudio("4_zhuangban_ui.csb", ALIGN_BOTTOM, SCALE_SMALL));
    setMaxPage(kPages);
    onInitPage(false);
    // Scale 0 hides the button until the shoes list is opened; the shoes branch of onToolClick
    // sets it back to 1.
    if (engine::Node* up = getUpButton()) up->setScale(0.0f);
    DressToolViewInstance = this;
}

engine::Node* DressToolView::getThirdPage() const {
    engine::Node* tools = getToolsNode();
    return tools ? tools->getChildByName("tool3") : nullptr;
}

engine::Node* DressToolView::getUpButton() const {
    engine::Node* ui = getUINode();
    return ui ? ui->getChildByName(kUpName) : nullptr;
}

void DressToolView::onToolClick(engine::Touch*) {
    engine::Node* clicked = getClickNode();
    auto* dress = dynamic_cast<DressView*>(getParent());
    // The tray only works as a child of a DressView; under any other parent a tap does nothing.
    if (!clicked || !dress) return;
    onInitTool();
    const std::string& name = clicked->getName();
    using namespace engine;
    if (name == kUpName) {
        if (Node* page = getThirdPage()) {
            // Drops a slide still running, so two moves never pull the page to different heights.
            page->stopAllActions();
            // The callback runs half a second later, so it holds the tray weakly and does nothing
            // if the tray is gone by then.
            std::weak_ptr<Node> self = weak_from_this();
            page->runAction(
                Sequence::create({EaseBackOut::create(MoveTo::create(kMoveSeconds, Vec2{kThirdPageX, 0.0f})),
                                  CallFunc::create([self] {
                                      if (auto tray = std::static_pointer_cast<DressToolView>(self.lock()))
                                          tray->onPageTrue(true);
                                  })}));
        }
        // The pulse must stop before the scale is set to 0, or its next step would make the button
        // visible again.
        clicked->stopAllActions();
        clicked->setScale(0.0f);
        return;
    }
    const DressListInfo* info = DressListView::getListInfoByButton(name);
    if (!info) return;
    dress->onAddList(info->list);
    if (info->list != DRESS_LIST_XIE) return;
    // The shoes are at her feet: the third page goes down out of the way and "up" offers it back.
    if (Node* page = getThirdPage()) {
        // This also cancels a return slide together with its pending onPageTrue(true), which would
        // otherwise arrive after the onPageTrue(false) below.
        page->stopAllActions();
        page->runAction(
            EaseBackOut::create(MoveTo::create(kMoveSeconds, Vec2{kThirdPageX, kThirdPageDownY})));
    }
    if (Node* up = getUpButton()) {
        // A second tap on the shoes restarts the pulse from scale 1 instead of stacking another
        // one on it. One beat lasts a second: 0.5 up to 1.1 and 0.5 back.
        up->stopAllActions();
        up->setScale(1.0f);
        up->runAction(RepeatForever::create(Sequence::create(
            {ScaleTo::create(kMoveSeconds, kUpPulseScale), ScaleTo::create(kMoveSeconds, 1.0f)})));
    }
    onPageTrue(false);
}
