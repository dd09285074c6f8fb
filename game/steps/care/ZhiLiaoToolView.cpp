/*
 * Runs the burn treatment as a chain of drags and taps in which finishing one job unlocks the next
 * tool by colouring it white. A drag starts in onToolDropBegan, which checks the tool and shows a
 * hint; onToolDropMoved then changes nodes of the parent ZhiLiaoView, and onToolDropEnded inspects
 * those nodes to decide what to unlock. Most progress lives in the nodes themselves, as opacity,
 * visibility, tags and child counts, while the pen, the scalpel and the plasters also have
 * counters. Changing an opacity here therefore changes the state of the treatment, not just its
 * look.
 */
#include "game/steps/care/ZhiLiaoToolView.h"

#include <memory>
#include <utility>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoStepBar.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoEffectManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/state/KivoData.h"
#include "game/steps/care/ZhiLiaoView.h"

using namespace engine;

KivoViewInstance<ZhiLiaoToolView> ZhiLiaoToolView::ZhiLiaoToolViewInstance;

namespace {
constexpr const char* kMaoJinPicture = "pd_1_tangshang/pd_shiyong/pd_maojin.png";
constexpr const char* kNieZiOpen = "pd_1_tangshang/pd_shiyong/pd_niezi1.png";
constexpr const char* kNieZiClosed = "pd_1_tangshang/pd_shiyong/pd_niezi2.png";
constexpr const char* kBiPicture = "pd_1_tangshang/pd_shiyong/pd_bi.png";
constexpr const char* kZhenPicture = "pd_1_tangshang/pd_shiyong/pd_zhen.png";
constexpr const char* kLoopSound = "xingxing.mp3";
constexpr const char* kDotSound = "anniuA.mp3";
constexpr const char* kPlacedSound = "tuodongchenggong.mp3";
// One past the last dot. m_nextDian and m_nextDian2 start at 1 and rise by one per hit, so
// reaching this value means the whole row has been taken.
constexpr int kLastDot = ZhiLiaoView::kDotCount + 1;
// Where a held shard sits on the tweezers' picture: at its tip.
const Vec2 kHeldShard{0.0f, 103.63f};
// Where the scalpel's sparkle trail sits on its picture.
const Vec2 kTrail{10.72f, 100.24f};
const Vec2 kTrayBgHome{340.0f, 95.54f};
const Vec2 kTrayBgAway{340.0f, -200.0f};

// Ties a tool's node name to the picture dragged for it. A name without a row in the table below
// cannot be dragged, because onToolDropBegan returns false for it.
struct ToolRule {
    const char* name;
    // Dragged as this picture; "" drags the tool's own picture.
    const char* picture;
};
// The tools that can be dragged. The medicine bottle, the medicine box and the gauze are only tapped.
constexpr ToolRule kDragTools[] = {
    {"maojin", kMaoJinPicture}, {"niezi", kNieZiOpen}, {"chuangketie", ""},    {"mianqiu", ""},
    {"bi", kBiPicture},         {"shoushudao", ""},    {"zhen", kZhenPicture},
};

// Children in drawing order; a copy, because the rules remove and add children as they go.
std::vector<Node*> childrenOf(Node* node) { return node ? node->getSortedChildren() : std::vector<Node*>{}; }

// Name and tag are matched together because dots ("dian") and markers ("dian_") share one parent
// and the same tags. A null parent gives an empty list and so a null result.
Node* childWith(Node* parent, const std::string& name, int tag) {
    for (Node* child : childrenOf(parent)) {
        if (child->getName() == name && child->getTag() == tag) return child;
    }
    return nullptr;
}

Node* childNamed(Node* parent, const char* name) { return parent ? parent->getChildByName(name) : nullptr; }

// One cycle takes a second and the action never ends by itself, so the pen and scalpel handlers
// call stopAllActions on a target when it is hit.
std::shared_ptr<Action> pulse(float to) {
    return RepeatForever::create(Sequence::create(ScaleTo::create(0.5f, to), ScaleTo::create(0.5f, 1.0f)));
}

// The pen's and the scalpel's next target starts pulsing.
void pulseNext(Node* dots, const char* name, int tag, float to) {
    // Requiring opacity 255 leaves out a target that is already taken or not yet shown. Old
    // actions are stopped first so that two pulses do not drive the same scale.
    for (Node* child : childrenOf(dots)) {
        if (child->getName() == name && child->getTag() == tag && child->getOpacity() == 255) {
            child->stopAllActions();
            child->runAction(pulse(to));
        }
    }
}

// Accepts null because childWith and findTarget may find nothing; that step is then skipped.
void setOpacityOf(Node* node, uint8_t opacity) {
    if (node) node->setOpacity(opacity);
}

KivoEffectLayer* effects() { return KivoEffectLayer::getInstance(); }
KivoSoundManager* sounds() { return KivoSoundManager::getInstance(); }
}  // namespace

void ZhiLiaoToolView::onRun() {
    const bool operation = KivoData::getInstance()->getToolType() == kOperationToolType;
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio(operation ? kOperationLayout : kFirstLayout,
                                                                  ALIGN_BOTTOM, SCALE_SMALL));
    if (operation) {
        setMaxPage(2);
    } else {
        setMaxPage(1);
        onInitPage(false);
    }
    // Greying has to come before the pen is turned white below, or the pen would be locked again.
    // The towel is left out because it is the first tool of the first-aid tray and no earlier job
    // unlocks it.
    forEachTool([](Node*, Node* tool) {
        if (tool->getName() != "maojin" && tool->getName() != kShadowName) tool->setColor(kGrey);
    });
    if (operation) onTurnWhite(getTool("tool1", "bi"));
    // The up button starts at zero size, the same state onUpClick shrinks it back to.
    if (Node* up = getUINode() ? getUINode()->getChildByName(kUpName) : nullptr) up->setScale(0.0f);
    ZhiLiaoToolViewInstance = this;
}

void ZhiLiaoToolView::onExit() { MoveToolView::onExit(); }

// Null when the tray has no parent or the parent is another type, which is why the handlers test
// the result before using it.
ZhiLiaoView* ZhiLiaoToolView::getScene() const { return dynamic_cast<ZhiLiaoView*>(getParent()); }

Node* ZhiLiaoToolView::getTool(const std::string& group, const std::string& name) const {
    Node* tools = getToolsNode();
    Node* page = tools ? tools->getChildByName(group) : nullptr;
    return page ? page->getChildByName(name) : nullptr;
}

// The colour is the only record of whether a tool is unlocked, so tinting a tool for any other
// reason would also lock it. A null tool counts as locked.
bool ZhiLiaoToolView::getIsWhite(const Node* tool) { return tool && tool->getColor() == Color3B::WHITE; }

void ZhiLiaoToolView::onTurnWhite(Node* tool) {
    // Leaving early for a white tool keeps the burst to the first unlock, so callers may ask again
    // after a job is already done. Null is accepted because getTool may find nothing.
    if (!tool || getIsWhite(tool)) return;
    tool->setColor(Color3B::WHITE);
    KivoEffectManager::getInstance()->addFinishedPar(tool);
}

Vec2 ZhiLiaoToolView::getTip(Touch* touch, float factor) const {
    Vec2 tip = touch->getLocation();
    if (Sprite* picture = getDropingView()) {
        const Size& size = picture->getContentSize();
        tip.x -= factor * size.width * picture->getScaleX();
        tip.y += factor * size.height * picture->getScaleY();
    }
    return tip;
}

void ZhiLiaoToolView::runLater(float seconds, std::function<void()> then) {
    Node* ui = getUINode();
    // Without a UI node there is nothing to run the timer, and the callback is dropped.
    if (!ui) return;
    ui->runAction(Sequence::create(DelayTime::create(seconds), CallFunc::create(std::move(then))));
}

// Returning false refuses the drag: no clicked node, no scene, no row in kDragTools or a tool that
// is still grey. Once accepted, the drag starts and a hint points at a target that is still open
// for this tool.
bool ZhiLiaoToolView::onToolDropBegan(Touch* touch) {
    Node* click = getClickNode();
    if (!click) return false;
    ZhiLiaoView* scene = getScene();
    if (!scene) return false;
    const std::string& name = click->getName();
    const ToolRule* rule = nullptr;
    for (const ToolRule& r : kDragTools) {
        if (name == r.name) rule = &r;
    }
    if (!rule || !getIsWhite(click)) return false;

    setDropNode(click);
    // The drag picture has to exist before the scalpel branch below, which attaches its trail to
    // getDropingView().
    onDropBegin(touch, rule->picture, false, false);
    if (scene->getIsNoShaBu()) scene->onBiaoQing("haipa");

    if (name == "maojin") {
        Node* sweat = scene->findTarget("hanzhu");
        Node* liquid = scene->findTarget("shui");
        // Sweat goes first: while a drop is left the hint leads to the face, and the liquid is
        // pointed out when no drops remain. This matches the order onMaoJinMoved enforces.
        if (sweat && sweat->getChildrenCount() > 0) {
            effects()->addMoveHead(click, scene->findTarget("face"));
        } else if (liquid && liquid->getOpacity() != 0) {
            effects()->addCricleHead(liquid);
        }
    } else if (name == "niezi") {
        for (Node* shard : childrenOf(scene->findTarget("boli"))) {
            // A hidden shard has already been picked up, so the arrow goes to the first one still
            // visible and the loop stops there.
            if (!shard->isVisible()) continue;
            effects()->addInstructHead(shard, HEAD_TOP, HEAD_MOVE_UP, false);
            break;
        }
    } else if (name == "chuangketie") {
        for (Node* plaster : childrenOf(scene->findTarget("huli"))) {
            // Opacity 1 marks a plaster that has not been placed yet; onChuangKeTieMoved raises it
            // to 255.
            if (plaster->getName() != "chuangketie" || plaster->getOpacity() != 1) continue;
            effects()->addInstructHead(plaster, HEAD_TOP, HEAD_MOVE_UP, false);
            break;
        }
    } else if (name == "mianqiu") {
        Node* medicine = scene->findTarget("huli/yaoshui");
        if (medicine && medicine->getOpacity() != 255)
            effects()->addInstructHead(medicine, HEAD_TOP, HEAD_MOVE_UP, false);
    } else if (name == "bi") {
        if (Node* dot = childNamed(scene->findTarget("tangshang/dian"), "dian")) dot->runAction(pulse(1.5f));
    } else if (name == "shoushudao") {
        if (auto trail = ParticleSystem::create("gensui.plist")) {
            trail->setPosition(kTrail);
            getDropingView()->addChild(trail, -1);
        }
        sounds()->onPlayLoopEffect(kLoopSound);
        if (Node* marker = childNamed(scene->findTarget("tangshang/dian"), "dian_"))
            marker->runAction(pulse(1.2f));
    } else if (name == "zhen") {
        // The first stitch still at opacity 1 is the next to sew, and the hint with the same tag
        // is shown and spun. Stopping its actions first clears a spin left from an earlier drag or
        // from onZhenMoved.
        for (Node* stitch : childrenOf(scene->findTarget("tangshang/fenghexian"))) {
            if (stitch->getName() != "xian" || stitch->getOpacity() != 1) continue;
            if (Node* hint = childWith(scene->findTarget("xian_tishi"), "xian_tishi", stitch->getTag())) {
                hint->stopAllActions();
                hint->setOpacity(255);
                hint->runAction(RepeatForever::create(RotateBy::create(0.5f, 360.0f)));
            }
            break;
        }
    }
    return true;
}

// The handlers work from the touch and the picture's size, not from the picture's position, so
// they can run before onDropMove moves it.
void ZhiLiaoToolView::onToolDropMoved(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    const std::string& name = tool->getName();
    if (name == "maojin") onMaoJinMoved(touch);
    if (name == "niezi") onNieZiMoved(touch);
    if (name == "chuangketie") onChuangKeTieMoved(touch);
    if (name == "mianqiu") onMianQiuMoved(touch);
    if (name == "bi") onDecodeDian(getTip(touch, 0.5f));
    if (name == "shoushudao") onDecodeDian2(getTip(touch, 0.5f));
    if (name == "zhen") onZhenMoved(touch);
    onDropMove(touch);
}

// onDropEnd comes last because the tweezers and plaster handlers still read the drag picture: a
// shard hanging on it, or whether it was hidden.
void ZhiLiaoToolView::onToolDropEnded(Touch* touch) {
    Node* tool = getDropNode();
    if (!tool) return;
    const std::string name = tool->getName();
    if (name == "maojin") onMaoJinEnded();
    if (name == "niezi") onNieZiEnded();
    if (name == "chuangketie") onChuangKeTieEnded();
    if (name == "mianqiu") onMianQiuEnded();
    // Lifting the pen again after the last dot schedules this again, but onTurnWhite then returns
    // early.
    if (name == "bi" && m_nextDian == kLastDot) {
        runLater(0.5f, [this] { onTurnWhite(getTool("tool1", "shoushudao")); });
    }
    if (name == "shoushudao" && m_nextDian2 == kLastDot) {
        ZhiLiaoView* scene = getScene();
        if (Node* burnt = scene ? scene->findTarget("tangshang/pi/tangshang") : nullptr) {
            // The burnt skin waits 1.2 seconds, slides to x 1200 at its own height in another 0.5,
            // and only then is the medicine box unlocked, about 1.7 seconds after the scalpel is
            // lifted.
            burnt->runAction(Sequence::create(
                DelayTime::create(1.2f), MoveTo::create(0.5f, Vec2{1200.0f, burnt->getPositionY()}),
                CallFunc::create([this] { onTurnWhite(getTool("tool1", "yaoxiang")); })));
        }
    }
    if (ZhiLiaoView* scene = getScene(); scene && scene->getIsNoShaBu()) scene->onBiaoQing("tongku");
    // Called whatever the tool was, though only the scalpel starts this loop.
    sounds()->onStopLoopEffect(kLoopSound);
    onDropEnd(touch);
}

void ZhiLiaoToolView::onMaoJinMoved(Touch* touch) {
    ZhiLiaoView* scene = getScene();
    Sprite* picture = getDropingView();
    if (!scene || !picture) return;
    Vec2 edge = touch->getLocation();
    // The towel wipes with the middle of its upper edge, not with a corner as the tip tools do.
    // With a picture 120 high at scale 1, a finger at y 300 wipes at y 360.
    edge.y += 0.5f * picture->getContentSize().height * picture->getScaleY();
    Node* sweat = scene->findTarget("hanzhu");
    for (Node* drop : childrenOf(sweat)) {
        if (!getIsClickNodeRect(drop, edge, 50.0f)) continue;
        effects()->removeMoveHead();
        // Stopping the old actions leaves one fade and one removal on a drop that is touched again
        // during its fade.
        drop->stopAllActions();
        drop->runAction(Sequence::create(FadeTo::create(0.2f, 1), RemoveSelf::create()));
        onPlayEffect("shua.mp3");
        break;
    }
    Node* liquid = scene->findTarget("shui");
    // A drop counts as a child until its fade ends and RemoveSelf runs, so the liquid cannot be
    // wiped before the last drop is really gone.
    if (sweat && sweat->getChildrenCount() == 0 && getIsClickNode(liquid, edge)) {
        effects()->removeCricleHead();
        // Each move over the liquid takes off 5. From 255, fifty moves lead to 5 and the next one
        // sets exactly 0, the value onMaoJinEnded tests; the branch also keeps the unsigned value
        // from wrapping below zero.
        if (liquid->getOpacity() > 5) {
            liquid->setOpacity(static_cast<uint8_t>(liquid->getOpacity() - 5));
        } else {
            liquid->setOpacity(0);
            KivoEffectManager::getInstance()->addFinishedPar(liquid);
        }
        onPlayEffect("shua.mp3");
    }
}

void ZhiLiaoToolView::onMaoJinEnded() {
    effects()->removeMoveHead();
    effects()->removeCricleHead();
    ZhiLiaoView* scene = getScene();
    Node* sweat = scene ? scene->findTarget("hanzhu") : nullptr;
    Node* liquid = scene ? scene->findTarget("shui") : nullptr;
    // With sweat left, or a node missing, nothing is unlocked. Afterwards an untouched liquid at
    // 255 gets its hint again, a partly wiped one just waits for another drag, and one at 0
    // unlocks the tweezers after 0.6 seconds.
    if (!sweat || !liquid || sweat->getChildrenCount() > 0) return;
    if (liquid->getOpacity() == 255) effects()->addCricleHead(liquid);
    if (liquid->getOpacity() == 0) runLater(0.6f, [this] { onTurnWhite(getTool("tool1", "niezi")); });
}

void ZhiLiaoToolView::onNieZiMoved(Touch* touch) {
    ZhiLiaoView* scene = getScene();
    Sprite* tweezers = getDropingView();
    if (!scene || !tweezers) return;
    const Vec2 tip = getTip(touch, 0.5f);
    for (Node* shard : childrenOf(scene->findTarget("boli"))) {
        // A child on the tweezers' picture means they hold a shard, so a second one cannot be
        // picked up even where two overlap. The test is inside the loop because the pick-up below
        // changes the count.
        if (tweezers->getChildrenCount() > 0 || !getIsClickNode(shard, tip)) continue;
        effects()->removeInstructHead();
        (void)tweezers->setTexture(kNieZiClosed);
        if (auto held = Sprite::createWithTexture(static_cast<Sprite*>(shard)->getTexture())) {
            // The copied tag is how onNieZiEnded links the held picture to the hidden shard it
            // came from.
            held->setTag(shard->getTag());
            held->setPosition(kHeldShard);
            tweezers->addChild(held);
        }
        // The shard is hidden, not removed, so it can be shown again if it is dropped early and
        // counted once it is delivered.
        shard->setVisible(false);
        scene->addTuoPan(true);
    }
    Node* dish = scene->findTarget("tuopan");
    // Over the dish the held picture is replaced by one at the dish's centre. Taking it off
    // empties the tweezers, so the same drag can go on to fetch another shard.
    if (tweezers->getChildrenCount() > 0 && getIsClickNode(dish, tip)) {
        auto* held = static_cast<Sprite*>(tweezers->getChildren().front().get());
        if (auto placed = Sprite::createWithTexture(held->getTexture())) {
            const Size& size = dish->getContentSize();
            placed->setPosition(size.width * 0.5f, size.height * 0.5f);
            dish->addChild(placed);
        }
        held->removeFromParent();
        (void)tweezers->setTexture(kNieZiOpen);
        sounds()->onPlayEffect("boli.mp3");
    }
}

// Sorts the hidden shards by asking whether the tweezers still hold a picture with the same tag. A
// held one is sent back; the others count as delivered.
void ZhiLiaoToolView::onNieZiEnded() {
    ZhiLiaoView* scene = getScene();
    Sprite* tweezers = getDropingView();
    if (!scene || !tweezers) return;
    int cleared = 0;
    for (Node* shard : childrenOf(scene->findTarget("boli"))) {
        if (shard->isVisible()) continue;
        Node* held = tweezers->getChildByTag(shard->getTag());
        if (held) {
            // Dropped before it reached the dish: the shard flies back to its place.
            if (auto back = Sprite::createWithTexture(static_cast<Sprite*>(held)->getTexture())) {
                // The held picture's centre is taken to world space and then into this view's
                // space, since the flying copy becomes a child of this view and must start where
                // the shard was seen.
                back->setPosition(convertToNodeSpace(held->convertToWorldSpace(
                    {held->getContentSize().width * 0.5f, held->getContentSize().height * 0.5f})));
                back->setScale(KivoScreenManager::getInstance()->getScreenSmallScale());
                const Vec2 home = convertToNodeSpace(KivoEffectLayer::worldPositionOf(shard));
                // The flight outlasts this call, so the shard is held weakly and shown again only
                // if it still exists. The flying copy removes itself last because its own action
                // is running this callback.
                std::weak_ptr<Node> target = shard->weak_from_this();
                Node* flying = back.get();
                addChild(back);
                flying->runAction(
                    Sequence::create(MoveTo::create(0.5f, home), CallFunc::create([flying, target] {
                                         if (auto s = target.lock()) s->setVisible(true);
                                         flying->removeFromParent();
                                     })));
            }
            (void)tweezers->setTexture(kNieZiOpen);
            held->removeFromParent();
            scene->addTuoPan(false);
            return;
        }
        // Hidden shards are counted afresh on each release. With two in the dish and the third
        // still on the tweezers, the count can reach only 2 before the return above; with three
        // delivered it reaches 3 and unlocks the plaster, unless it is already white.
        if (++cleared == 3) {
            scene->addTuoPan(false);
            if (Node* plaster = getTool("tool1", "chuangketie"); plaster && !getIsWhite(plaster)) {
                KivoEffectManager::getInstance()->addFinishedPar(scene->findTarget("shui"));
                onTurnWhite(plaster);
            }
        }
    }
}

// Wounds and plasters are paired by tag. The picture is tested at the finger itself, without the
// tip offset used for the tweezers.
void ZhiLiaoToolView::onChuangKeTieMoved(Touch* touch) {
    ZhiLiaoView* scene = getScene();
    Sprite* picture = getDropingView();
    if (!scene || !picture) return;
    const Vec2 at = touch->getLocation();
    for (Node* wound : childrenOf(scene->findTarget("shangkou"))) {
        if (wound->getName() != "shanghen" || wound->getOpacity() != 255 || !getIsClickNode(wound, at))
            continue;
        effects()->removeInstructHead();
        if (Node* plaster = childWith(scene->findTarget("huli"), "chuangketie", wound->getTag())) {
            plaster->setOpacity(255);
            plaster->stopAllActions();
            plaster->runAction(Sequence::create(ScaleTo::create(0.1f, 1.1f, 0.8f),
                                                ScaleTo::create(0.1f, 0.9f, 1.1f),
                                                ScaleTo::create(0.1f, 1.0f)));
        }
        // Opacity 1 marks the wound as covered, so later moves pass over it.
        wound->setOpacity(1);
        sounds()->onPlayEffect(kPlacedSound);
        // Hiding the dragged picture also tells onChuangKeTieEnded that a plaster was placed
        // during this drag.
        picture->setVisible(false);
        break;
    }
}

void ZhiLiaoToolView::onChuangKeTieEnded() {
    ZhiLiaoView* scene = getScene();
    Sprite* picture = getDropingView();
    // A picture that is still visible means no wound was hit, so nothing is counted.
    if (!scene || !picture || picture->isVisible()) return;
    for (Node* plaster : childrenOf(scene->findTarget("huli"))) {
        if (plaster->getName() != "chuangketie" || plaster->getOpacity() != 255) continue;
        // A placed plaster is counted on release and then fades out and is removed. The third one
        // unlocks both the bottle, by colour alone, and the cotton ball, with the burst.
        ++m_chuangKeTieNum;
        plaster->stopAllActions();
        plaster->runAction(Sequence::create(FadeTo::create(0.5f, 0), RemoveSelf::create()));
        if (m_chuangKeTieNum == 3) {
            if (Node* bottle = getTool("tool1", "yaoshui")) bottle->setColor(Color3B::WHITE);
            onTurnWhite(getTool("tool1", "mianqiu"));
        }
    }
}

void ZhiLiaoToolView::onMianQiuMoved(Touch* touch) {
    ZhiLiaoView* scene = getScene();
    Node* medicine = scene ? scene->findTarget("huli/yaoshui") : nullptr;
    if (!medicine || medicine->getOpacity() == 255 || !getIsClickNode(medicine, touch->getLocation())) return;
    effects()->removeInstructHead();
    // The last step jumps to 255 so the unsigned value cannot wrap. From 249 it goes to 254 and
    // then to exactly 255, the value that ends the job here and that onMianQiuEnded looks for.
    if (medicine->getOpacity() < 250) {
        medicine->setOpacity(static_cast<uint8_t>(medicine->getOpacity() + 5));
    } else {
        medicine->setOpacity(255);
        KivoEffectManager::getInstance()->addFinishedPar(medicine);
    }
}

void ZhiLiaoToolView::onMianQiuEnded() {
    ZhiLiaoView* scene = getScene();
    Node* medicine = scene ? scene->findTarget("huli/yaoshui") : nullptr;
    if (!medicine || medicine->getOpacity() != 255 || medicine->getTag() == -1) return;
    // Shown once: the armed tag marks that the hint was given.
    medicine->setTag(-1);
    effects()->addClickHead(medicine, HEAD_CENTER);
}

void ZhiLiaoToolView::onDecodeDian(const Vec2& tip) {
    ZhiLiaoView* scene = getScene();
    if (!scene) return;
    Node* dots = scene->findTarget("tangshang/dian");
    Node* lines = scene->findTarget("tangshang/xuxian");
    Node* burnt = scene->findTarget("tangshang/pi/tangshang");
    for (Node* c : childrenOf(dots)) {
        if (c->getTag() == m_nextDian && c->getName() == "dian" && c->getOpacity() == 255 &&
            getIsClickNode(c, tip)) {
            ++m_nextDian;
            c->stopAllActions();
            c->setOpacity(1);
            // The marker with the same tag takes the dot's place. These markers are the scalpel's
            // targets, and onDecodeDian2 accepts them only at opacity 255.
            setOpacityOf(childWith(dots, "dian_", c->getTag()), 255);
            onPlayEffect(kDotSound);
            // The last dot draws two lines: 11, which leads to it, and 12, which closes the
            // outline.
            if (c->getTag() == ZhiLiaoView::kDotCount) {
                setOpacityOf(childWith(lines, "xuxian", 12), 255);
                setOpacityOf(childWith(lines, "xuxian", 11), 255);
                KivoEffectManager::getInstance()->addFinishedPar(burnt);
            } else if (c->getTag() > 1) {
                setOpacityOf(childWith(lines, "xuxian", c->getTag() - 1), 255);
            }
            pulseNext(dots, "dian", m_nextDian, 1.5f);
        } else if (m_nextDian == kLastDot && c->getTag() == 1 && c->getName() == "dian_" &&
                   c->getOpacity() == 255 && getIsClickNode(c, tip)) {
            onPlayEffect(kDotSound);
            setOpacityOf(childWith(lines, "xuxian", 12), 255);
            KivoEffectManager::getInstance()->addFinishedPar(burnt);
        }
    }
}

void ZhiLiaoToolView::onDecodeDian2(const Vec2& tip) {
    ZhiLiaoView* scene = getScene();
    if (!scene) return;
    Node* dots = scene->findTarget("tangshang/dian");
    Node* lines = scene->findTarget("tangshang/xuxian");
    Node* burnt = scene->findTarget("tangshang/pi/tangshang");
    for (Node* c : childrenOf(dots)) {
        if (c->getTag() == m_nextDian2 && c->getName() == "dian_" && c->getOpacity() == 255 &&
            getIsClickNode(c, tip)) {
            ++m_nextDian2;
            c->stopAllActions();
            c->setOpacity(1);
            onPlayEffect(kDotSound);
            if (c->getTag() == ZhiLiaoView::kDotCount) {
                // The last marker dims the node that holds the lines, not a single line.
                setOpacityOf(lines, 1);
                KivoEffectManager::getInstance()->addFinishedPar(burnt);
            } else if (c->getTag() > 1) {
                setOpacityOf(childWith(lines, "xuxian", c->getTag() - 1), 1);
            }
            pulseNext(dots, "dian_", m_nextDian2, 1.5f);
        } else if (m_nextDian2 == kLastDot && c->getTag() == 1 && c->getName() == "dian" &&
                   c->getOpacity() == 1 && getIsClickNode(c, tip)) {
            onPlayEffect(kDotSound);
            c->stopAllActions();
            setOpacityOf(childWith(lines, "xuxian", 12), 1);
            KivoEffectManager::getInstance()->addFinishedPar(burnt);
        }
    }
}

// The needle follows the hints, not the stitches: a stitch is sewn when the tip meets the shown
// hint with its tag. Sewing stitch 3 hides hint 3 and shows hint 4, which turns once.
void ZhiLiaoToolView::onZhenMoved(Touch* touch) {
    ZhiLiaoView* scene = getScene();
    if (!scene) return;
    const Vec2 tip = getTip(touch, 0.45f);
    Node* hints = scene->findTarget("xian_tishi");
    for (Node* hint : childrenOf(hints)) {
        if (hint->getOpacity() != 255 || !getIsClickNode(hint, tip)) continue;
        for (Node* stitch : childrenOf(scene->findTarget("tangshang/fenghexian"))) {
            if (stitch->getTag() != hint->getTag()) continue;
            sounds()->onPlayEffect(kPlacedSound);
            hint->stopAllActions();
            hint->setOpacity(1);
            stitch->setOpacity(255);
            // The last stitch has no following hint, so the new skin gets the finish burst
            // instead.
            if (hint->getTag() >= ZhiLiaoView::kStitchCount) {
                KivoEffectManager::getInstance()->addFinishedPar(scene->findTarget("tangshang/pi/pixin"));
            } else if (Node* next = childWith(hints, "xian_tishi", hint->getTag() + 1)) {
                next->setOpacity(255);
                next->runAction(RotateBy::create(0.5f, 360.0f));
            }
        }
    }
}

// Unlocked tools hop when tapped, except the bottle, which goes through changeGRAYNodeToWhite
// instead. The up button is handled without a colour test.
void ZhiLiaoToolView::onToolClick(Touch*) {
    Node* click = getClickNode();
    if (!click) return;
    const std::string& name = click->getName();
    if (name == "yaoshui" && getIsWhite(click)) {
        changeGRAYNodeToWhite(click);
    } else if (getIsWhite(click) && name != kUpName) {
        onToolClickJump();
    }
    if (name == "yaoxiang" && getIsWhite(click)) onYaoXiangClick();
    if (name == "shabu" && getIsWhite(click)) onShaBuClick();
    if (name == kUpName) onUpClick();
}

void ZhiLiaoToolView::onYaoXiangClick() {
    ZhiLiaoView* scene = getScene();
    Node* wound = scene ? scene->findTarget("tangshang/pi/pixia") : nullptr;
    // Once this node is at opacity 1, or if it is missing, the medicine box does nothing more than
    // the hop.
    if (!wound || wound->getOpacity() == 1) return;
    changeGRAYNodeToWhite(getClickNode());
    Node* dish = scene->findTarget("tangshang/tuopan");
    if (!dish) return;
    // The hint waits for the half-second slide to end, because it starts at the skin lying on the
    // dish and would otherwise begin from a moving place.
    dish->runAction(
        Sequence::create(EaseBackOut::create(MoveTo::create(0.5f, Vec2{0.0f, dish->getPositionY()})),
                         CallFunc::create([scene] {
                             effects()->addMoveHead(scene->findTarget("tangshang/tuopan/xinpi"),
                                                    scene->findTarget("tangshang/pi/pixin"));
                         })));
}

// Makes room for the gauze list: the tray background and page 2 drop to y -200 together, and
// paging is switched through onPageTrue(false) until onUpClick brings the tray back.
void ZhiLiaoToolView::onShaBuClick() {
    ZhiLiaoView* scene = getScene();
    if (!scene) return;
    scene->onAddList(ZHILIAO_LIST_SHABU);
    Node* ui = getUINode();
    if (Node* bg = ui->getChildByName(kBgName))
        bg->runAction(EaseBackOut::create(MoveTo::create(0.5f, kTrayBgAway)));
    if (Node* page = getToolsNode()->getChildByName("tool2"))
        page->runAction(EaseBackOut::create(MoveTo::create(0.5f, Vec2{kPageWidth, -200.0f})));
    onPageTrue(false);
}

void ZhiLiaoToolView::onUpClick() {
    ZhiLiaoView* scene = getScene();
    Node* up = getUINode()->getChildByName(kUpName);
    // Only while the gauze list is shown: a second tap as the button shrinks away would open it again.
    if (!scene || !up || scene->getCurrentList() != ZHILIAO_LIST_SHABU) return;
    // The same call that opened the list also closes it, so the test above must come before it.
    scene->onAddList(ZHILIAO_LIST_SHABU);
    scene->onBiaoQing("zhengchang");
    if (Node* grey = scene->findTarget("hui_")) grey->runAction(FadeTo::create(0.5f, 1));
    if (Node* closeUp = scene->findTarget("tangshang"))
        closeUp->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0.0f)));
    up->stopAllActions();
    up->runAction(EaseBackIn::create(ScaleTo::create(0.5f, 0.0f)));
    if (Node* bg = getUINode()->getChildByName(kBgName)) {
        // The tray waits half a second while the close-up and the button shrink, then takes
        // another half to rise.
        bg->runAction(Sequence::create(DelayTime::create(0.5f),
                                       EaseBackOut::create(MoveTo::create(0.5f, kTrayBgHome))));
    }
    if (Node* page = getToolsNode()->getChildByName("tool2")) {
        // Page 2 returns to its own place, one page width along. Paging and the next button come
        // back only after that slide, a full second after the tap.
        page->runAction(Sequence::create(DelayTime::create(0.5f),
                                         EaseBackOut::create(MoveTo::create(0.5f, Vec2{kPageWidth, 0.0f})),
                                         CallFunc::create([this] {
                                             onPageTrue(true);
                                             KivoStepBar::getInstance()->onOfferNext();
                                         })));
    }
}

// Sewing happens on page 1 and the gauze is on page 2, so the check is made on arrival. Coming
// with stitches missing changes nothing, and a later arrival counts them again.
void ZhiLiaoToolView::onDecodePage() {
    if (KivoData::getInstance()->getToolType() != kOperationToolType || getCurrentPage() != 2) return;
    ZhiLiaoView* scene = getScene();
    if (!scene) return;
    int sewn = 0;
    for (Node* stitch : childrenOf(scene->findTarget("tangshang/fenghexian"))) {
        if (stitch->getOpacity() != 255) continue;
        // Testing for equality as the count rises schedules the unlock at most once per arrival.
        if (++sewn == ZhiLiaoView::kStitchCount) {
            runLater(0.5f, [this] { onTurnWhite(getTool("tool2", "shabu")); });
        }
    }
}
