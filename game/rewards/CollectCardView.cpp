/*
 * Plays a five-second celebration from one action sequence started in onRun: the layout shows for
 * four seconds, onFlyToButton starts the flight, and a second later the chime stops and the view
 * removes itself. addCollectCard fills the layout's "core" node and puts a trail beside it, so it
 * depends on the layout that onRun adds and on the scale that onRun records. Core and trail are
 * siblings, so the flight moves them separately towards the same world position.
 */
#include "game/rewards/CollectCardView.h"

#include <string>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/rewards/CollectionManager.h"

using namespace engine;

namespace {
constexpr const char* kLoopSound = "lizilingling.mp3";
constexpr const char* kParticleName = "particle";
constexpr float kEndScale = 0.1f;

// Turns the node forever: to 180 degrees, to 360, back to 0 at once.
void spin(Node* node, float halfTurnSeconds) {
    // 360 and 0 degrees look the same, so the reset is not seen, and it lets the next round start
    // from the same angle as the first.
    node->runAction(RepeatForever::create(Sequence::create({
        RotateTo::create(halfTurnSeconds, 180.0f),
        RotateTo::create(halfTurnSeconds, 360.0f),
        CallFunc::create([node] { node->setRotation(0.0f); }),
    })));
}

// Where the card flies: the album's button, or its corner of the bar while the bar has none.
Vec2 collectButtonWorldPosition() {
    if (Node* button = CollectionManager::getInstance()->getCollectButton())
        return KivoEffectLayer::worldPositionOf(button);
    KivoScreenManager* screen = KivoScreenManager::getInstance();
    Size window = App::current()->getWindowSize();
    float small = screen->getScreenSmallScale();
    float width = 0.0f;
    if (auto picture = Sprite::create("mainbtn_collect.png")) width = picture->getContentSize().width;
    // With a picture 100 wide and a small scale of 0.5, x is (50 + 10 + 100 + 10) * 0.5 = 85;
    // without the picture just the two gaps of 10 remain.
    return {(width / 2 + 10 + width + 10) * small, window.height - 160 * screen->getScreenBigScale()};
}
}  // namespace

Node* CollectCardView::find(const char* name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

void CollectCardView::onRun() {
    addGrayLayer();
    addUINode(KivoReaderManager::getInstance()->getNodeFromStudio("collect/collect.csb", ALIGN_CENTER,
                                                                  SCALE_SMALL));
    KivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
    if (Node* guang = find("guang")) spin(guang, 1.0f);
    // The resting scale must be read before the pulse changes it, because addCollectCard scales
    // around it: 0.8 swings between 0.88 and 0.72.
    if (Node* core = find("core")) m_coreScale = core->getScale();
    runAction(Sequence::create({
        DelayTime::create(kShowSeconds),
        CallFunc::create([this] { onFlyToButton(); }),
        DelayTime::create(kFlySeconds),
        CallFunc::create([this] { stopLoop(); }),
        RemoveSelf::create(),
    }));
}

void CollectCardView::addCollectCard(int id) {
    Node* core = find("core");
    if (!core) return;
    // The card, pulse and trail of an earlier call are cleared on the way, so a second call
    // replaces the card instead of stacking pulses.
    core->removeAllChildren();
    if (auto card = Sprite::create("collect/card_" + std::to_string(id) + ".png")) core->addChild(card);
    float s = m_coreScale;
    core->stopAllActions();
    core->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(0.5f, s * 1.1f), ScaleTo::create(0.5f, s * 0.9f))));
    Node* holder = core->getParent();
    if (!holder) return;
    holder->removeChildByName(kParticleName);
    if (auto trail = ParticleSystem::create("collect/gensui.plist")) {
        trail->setPosition(core->getPosition());
        holder->addChild(trail, core->getLocalZOrder(), kParticleName);
    }
}

bool CollectCardView::onTouchBegan(engine::Touch*, engine::Event*) { return true; }

void CollectCardView::onExit() {
    // Cut short by a screen switch, the view must not leave its chime looping.
    stopLoop();
    KivoBaseView::onExit();
}

void CollectCardView::stopLoop() {
    // Both the end of the sequence and onExit come here; the flag lets just the first of them stop
    // the sound.
    if (!m_looping) return;
    m_looping = false;
    KivoSoundManager::getInstance()->onStopLoopEffect(kLoopSound);
}

void CollectCardView::onFlyToButton() {
    if (Node* guang = find("guang")) guang->setVisible(false);
    KivoSoundManager::getInstance()->onPlayLoopEffect(kLoopSound);
    m_looping = true;
    Vec2 target = collectButtonWorldPosition();
    auto flyTo = [&target](Node* node) {
        Node* parent = node->getParent();
        Vec2 to = parent ? parent->convertToNodeSpace(target) : target;
        node->runAction(
            Spawn::create(MoveTo::create(kFlySeconds, to), ScaleTo::create(kFlySeconds, kEndScale)));
    };
    Node* core = find("core");
    if (!core) return;
    // The pulse has to end first, or it would keep setting the scale that the flight shrinks. Done
    // after spin or flyTo, this call would cancel those too.
    core->stopAllActions();
    spin(core, 0.25f);
    flyTo(core);
    if (Node* trail = core->getParent() ? core->getParent()->getChildByName(kParticleName) : nullptr)
        flyTo(trail);
}
