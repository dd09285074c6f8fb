/*
 * Sets up the burn treatment scene and runs its two gestures: a tap on the medicated hand that
 * opens the close-up, and a drag that lays the new skin on the wound. Node properties double as
 * progress flags: an opacity of 1 marks a layer as not applied or already taken off, 255 as fully
 * applied, and the close-up's scale tells whether it is open. Opening the close-up switches the
 * tool type and swaps the first tray for the operation tray. The touch handlers pass the state of
 * the drag to each other through the drop node and the wound's opacity.
 */
#include "game/steps/care/ZhiLiaoView.h"

#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/ui/KivoDragonBonesManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoEffectManager.h"
#include "game/state/KivoData.h"
#include "game/steps/care/ScaldListView.h"
#include "game/steps/care/ZhiLiaoToolView.h"

using namespace engine;

namespace {
constexpr const char* kDripSkeleton = "dragonbones/shuidiliu/shuidiliu_ske.json";
constexpr const char* kDripAtlas = "dragonbones/shuidiliu/shuidiliu_tex.json";
const Vec2 kDishShown{546.36f, 657.29f};
const Vec2 kDishAway{1000.0f, 548.04f};

// A missing parent gives an empty list, so the loops over layout children simply do nothing.
std::vector<Node*> childrenOf(Node* node) { return node ? node->getSortedChildren() : std::vector<Node*>{}; }
}  // namespace

void ZhiLiaoView::onRun() {
    // Every visit starts at the towel: the close-up of an earlier visit left the operation tray's type.
    KivoData::getInstance()->setToolType(0);
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio(kBgLayout, ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio(kLayout, ALIGN_BOTTOM, SCALE_SMALL));
    if (auto tray = ZhiLiaoToolView::create()) addChild(tray);
    m_listView = ScaldListView::create();
    if (m_listView) {
        addChild(m_listView);
        m_listView->setVisible(false);
    }
    // Comes last because it changes nodes that exist only once the layout has been added.
    onInit();
}

void ZhiLiaoView::onInit() {
    onBiaoQing("tongku");
    // Zero scale is the shut state; onTouchBegan opens the close-up only while the scale is below
    // 1.
    if (Node* closeUp = findTarget("tangshang")) closeUp->setScale(0.0f);
    if (Node* grey = findTarget("hui_")) grey->setOpacity(1);
    for (Node* stitch : childrenOf(findTarget("tangshang/fenghexian"))) stitch->setOpacity(1);
    for (Node* hint : childrenOf(findTarget("xian_tishi"))) hint->setOpacity(1);
    for (Node* drop : childrenOf(findTarget("hanzhu"))) {
        // The parent and its drops share one name; children with another name get no drip.
        if (drop->getName() != "hanzhu") continue;
        drop->setScale(0.5f);
        if (auto drip = KivoDragonBonesManager::getInstance()->getActionNodeFromDragonBones(
                kDripSkeleton, kDripAtlas, ALIGN_NONE, SCALE_NONE, -1)) {
            const Size& size = drop->getContentSize();
            // The drip is a child of the drop, so its position is in the drop's own space: a 40 by
            // 20 drop puts it at (20, 10).
            drip->setPosition(size.width * 0.5f, size.height * 0.5f);
            drop->addChild(drip);
        }
    }
    for (Node* layer : childrenOf(findTarget("huli"))) layer->setOpacity(1);
    for (Node* dot : childrenOf(findTarget("tangshang/dian"))) {
        // The two kinds of child start differently: "dian" is shrunk to nothing so that addDian
        // can pop it up, while "dian_" keeps its size, is faded to 1 and is skipped by addDian.
        if (dot->getName() == "dian") dot->setScale(0.0f);
        if (dot->getName() == "dian_") dot->setOpacity(1);
    }
    for (Node* line : childrenOf(findTarget("tangshang/xuxian"))) line->setOpacity(1);
}

void ZhiLiaoView::onBiaoQing(const std::string& name) {
    // A name that matches no child hides every face.
    for (Node* face : childrenOf(findTarget("face"))) face->setVisible(face->getName() == name);
}

void ZhiLiaoView::addDian() {
    for (Node* dot : childrenOf(findTarget("tangshang/dian"))) {
        if (dot->getName() != "dian") continue;
        // Drops a pop still waiting or running, so a repeated call does not stack a second one on
        // the dot.
        dot->stopAllActions();
        // The tag sets the turn: tag 0 starts at once, tag 5 waits 5 * 0.2 = 1 s and is full size
        // at 1.5 s.
        dot->runAction(Sequence::create(DelayTime::create(static_cast<float>(dot->getTag()) * 0.2f),
                                        EaseBackOut::create(ScaleTo::create(0.5f, 1.0f))));
    }
}

void ZhiLiaoView::addTuoPan(bool show) {
    Node* dish = findTarget("tuopan");
    if (!dish) return;
    if (show) {
        dish->runAction(EaseBackOut::create(MoveTo::create(0.5f, kDishShown)));
    } else {
        dish->runAction(EaseBackIn::create(MoveTo::create(0.5f, kDishAway)));
    }
}

void ZhiLiaoView::onAddList(int list) {
    if (!m_listView) return;
    // Asking for the open list closes it: with none open, a call with 1 opens list 1, the next
    // call with 1 sets the current list back to -1 and hides it, and a third opens it again.
    if (list == m_currentList) {
        m_currentList = ZHILIAO_LIST_NONE;
        m_listView->onListVisible(false, 0);
        return;
    }
    m_currentList = list;
    m_listView->onAddList(list);
}

bool ZhiLiaoView::getIsNoShaBu() const {
    Node* gauze = findTarget("huli/shabu");
    // The test is for exactly 1, the value onInit sets. A missing gauze node counts as false,
    // which also keeps the close-up from opening.
    return gauze && gauze->getOpacity() == 1;
}

bool ZhiLiaoView::onTouchBegan(Touch* touch, Event*) {
    const Vec2 p = touch->getLocation();
    Node* medicine = findTarget("huli/yaoshui");
    Node* closeUp = findTarget("tangshang");
    // The tap counts only when the medicine is fully painted on (opacity 255), the close-up is not
    // at full size and no gauze covers the hand.
    if (!m_closeUpOpened && closeUp && getIsClickNode(medicine, p) && medicine->getOpacity() == 255 &&
        closeUp->getScale() < 1.0f && getIsNoShaBu()) {
        // Once: a second tap during the zoom would build a second operation tray.
        m_closeUpOpened = true;
        KivoEffectLayer::getInstance()->removeClickHead();
        // The operation opens from the callback, so the dots and the new tray appear only after
        // the 0.5 s zoom has finished.
        closeUp->runAction(Sequence::create(EaseBackOut::create(ScaleTo::create(0.5f, 1.0f)),
                                            CallFunc::create([this] { onOpenOperation(); })));
        if (Node* grey = findTarget("hui_")) {
            // The fade lasts as long as the zoom, while the scale jumps to its final value at
            // once.
            grey->runAction(FadeTo::create(0.5f, 255));
            grey->setScale(10000.0f);
        }
        return true;
    }
    Node* skin = findTarget("tangshang/tuopan/xinpi");
    // The second gesture: pressing the new skin starts a drag, which onTouchMoved and onTouchEnded
    // recognise by the drop node's name.
    if (getIsClickNode(skin, p)) {
        KivoEffectLayer::getInstance()->removeMoveHead();
        setDropNode(skin);
        onDropBegin(touch, kNewSkinPicture, false, false);
        return true;
    }
    return false;
}

void ZhiLiaoView::onOpenOperation() {
    addDian();
    // Set before the operation tray is created on either path below, since the type tells which
    // tray is wanted.
    KivoData::getInstance()->setToolType(ZhiLiaoToolView::kOperationToolType);
    auto addOperationTray = [this] {
        if (auto tray = ZhiLiaoToolView::create()) addChild(tray);
    };
    // Fetched before the new tray exists, so the slide below acts on the tray that is leaving.
    ZhiLiaoToolView* old = ZhiLiaoToolView::ZhiLiaoToolViewInstance.get();
    Node* oldUi = old ? old->getUINode() : nullptr;
    Node* bg = oldUi ? oldUi->getChildByName(MoveToolView::kBgName) : nullptr;
    // With no old tray background to slide away there is nothing to wait for, and the new tray is
    // added at once.
    if (!bg) {
        addOperationTray();
        return;
    }
    old->onPageTrue(false);
    if (Node* tools = oldUi->getChildByName(ToolView::kToolsName)) {
        if (Node* page = tools->getChildByName("tool1"))
            page->runAction(MoveTo::create(0.5f, Vec2{0.0f, -200.0f}));
    }
    // The old tray's UI is hidden only after its 0.5 s slide, and the new tray follows in the same
    // callback, so the two are not shown together. The old tray is hidden here, not removed.
    bg->runAction(Sequence::create(MoveTo::create(0.5f, Vec2{340.0f, -200.0f}),
                                   CallFunc::create([oldUi, addOperationTray] {
                                       oldUi->setVisible(false);
                                       addOperationTray();
                                   })));
}

void ZhiLiaoView::onTouchMoved(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped) return;
    Sprite* picture = getDropingView();
    Node* place = findTarget("tangshang/pi/pixin");
    // The visible picture is the once-only guard: it is hidden on success, so later moves of the
    // same drag do not repeat the sound, the effect and the dish's exit.
    if (dropped->getName() == "xinpi" && picture && picture->isVisible() &&
        getIsClickNode(place, touch->getLocation())) {
        onPlayEffect("tuodongchenggong.mp3");
        Node* wound = findTarget("tangshang/pi/pixia");
        // Also the mark by which onTouchEnded knows that the skin was placed.
        if (wound) wound->setOpacity(1);
        picture->setVisible(false);
        KivoEffectManager::getInstance()->addFinishedPar(wound);
        if (Node* dish = findTarget("tangshang/tuopan"))
            dish->runAction(EaseBackIn::create(MoveTo::create(0.5f, Vec2{500.0f, dish->getPositionY()})));
    }
    onDropMove(touch);
}

void ZhiLiaoView::onTouchEnded(Touch* touch, Event*) {
    Node* dropped = getDropNode();
    if (!dropped) return;
    Node* wound = findTarget("tangshang/pi/pixia");
    ZhiLiaoToolView* tray = ZhiLiaoToolView::ZhiLiaoToolViewInstance.get();
    // Only a drag that reached the wound goes on to the next tool; a skin let go elsewhere just
    // ends its drag below.
    if (dropped->getName() == "xinpi" && wound && wound->getOpacity() == 1 && tray && tray->getUINode()) {
        // Half a second after release the tool "zhen" on page "tool1" is passed to onTurnWhite.
        // The wait runs on the tray's own UI node.
        tray->getUINode()->runAction(Sequence::create(
            DelayTime::create(0.5f),
            CallFunc::create([tray] { ZhiLiaoToolView::onTurnWhite(tray->getTool("tool1", "zhen")); })));
    }
    // Runs for every drag that ends, whether the skin was placed or not.
    onDropEnd(touch);
}
