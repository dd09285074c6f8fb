/*
 * Builds the title screen from two studio layouts and plays its entrance as delayed actions on
 * nodes looked up by name. onRun() loads the layouts first, because onTitleStart() and
 * onRoleStart() read each node's layout position as the place to come to rest. Touches then go
 * through the click node: onTouchBegan() stores what was hit and onTouchEnded() acts on its name.
 * Pressing start ends in a timed change to the map.
 */
#include "game/app/HomeView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/MoreGamesView.h"

using namespace engine;

namespace {
constexpr float kTitleLift = 900.0f;
constexpr float kRoleDelay = 0.3f;
constexpr float kRoleSeconds = 2.0f;
constexpr float kElasticPeriod = 0.4f;
constexpr float kGirlRightShift = 500.0f;
}  // namespace

// Gives null when there is no UI node or no child of that name, so callers test the result and a
// missing node just loses its animation.
Node* HomeView::find(const char* name) const {
    Node* ui = getUINode();
    return ui ? ui->getChildByName(name) : nullptr;
}

void HomeView::onRun() {
    KivoReaderManager* reader = KivoReaderManager::getInstance();
    addUIBgNode(reader->getNodeFromStudio("kaichang_bj.csb", ALIGN_CENTER, SCALE_BIG));
    addUINode(reader->getNodeFromStudio("kaichang.csb", ALIGN_BOTTOM, SCALE_SMALL));
    // Must be read before onTitleStart(), which sets the button's scale to 0; the pulse and the
    // press effect both return to this value.
    if (Node* start = find("start")) m_startScale = start->getScale();
    if (Node* girl = find("girl")) girl->setScale(0.0f);
    onTitleStart();
    if (auto moreGames = MoreGamesView::create()) addChild(moreGames);
    onRoleStart();
}

void HomeView::onTitleStart() {
    if (Node* title = find("title")) {
        Vec2 rest = title->getPosition();
        title->setPosition(rest + Vec2{0, kTitleLift});
        // Drops at 2.5 s, squashes on landing and hops in place from 3.3 s on.
        title->runAction(Sequence::create({
            DelayTime::create(2.5f),
            EaseBackOut::create(MoveTo::create(0.5f, rest)),
            ScaleTo::create(0.1f, 1.1f, 0.8f),
            ScaleTo::create(0.1f, 0.9f, 1.1f),
            ScaleTo::create(0.1f, 1.0f),
            CallFunc::create([title] {
                // The jump has no net offset, so each hop ends where it began and repeating it
                // does not make the title drift.
                title->runAction(RepeatForever::create(JumpBy::create(1.0f, {0, 0}, 20.0f, 1)));
            }),
        }));
    }
    if (Node* common = find("common")) {
        common->setScale(0.0f);
        // Grows from nothing between 4.8 s and 5.3 s, after the start button has begun to pulse.
        common->runAction(Sequence::create(DelayTime::create(4.8f), ScaleTo::create(0.5f, 1.0f)));
    }
    if (Node* start = find("start")) {
        start->setScale(0.0f);
        float s = m_startScale;
        // At 4.0 s the first pulse grows the button from 0 to 1.1 times its layout scale; after
        // that it swings between 1.1 and 1.0 times, one second a round.
        start->runAction(Sequence::create(DelayTime::create(4.0f), CallFunc::create([start, s] {
                                              start->runAction(RepeatForever::create(Sequence::create(
                                                  EaseBackOut::create(ScaleTo::create(0.5f, s * 1.1f)),
                                                  EaseBackOut::create(ScaleTo::create(0.5f, s)))));
                                          })));
    }
}

void HomeView::onRoleStart() {
    // Each girl waits at her layout place, then jumps to her start and slides back.
    auto slideBack = [](Node* girl, Vec2 from) {
        // Read now, while the girl is still at her layout place; 0.3 s later she is moved to
        // `from` and this is where she slides back to.
        Vec2 rest = girl->getPosition();
        girl->runAction(Sequence::create({
            DelayTime::create(kRoleDelay),
            CallFunc::create([girl, from] { girl->setPosition(from); }),
            EaseElasticOut::create(MoveTo::create(kRoleSeconds, rest), kElasticPeriod),
        }));
    };
    // Starts mirrored across x = 0 at the same height: a girl laid out at x 200 comes in from
    // -200.
    if (Node* left = find("girl_left")) slideBack(left, {-left->getPositionX(), left->getPositionY()});
    if (Node* girl = find("girl")) {
        girl->runAction(Sequence::create(DelayTime::create(kRoleDelay),
                                         EaseBackOut::create(ScaleTo::create(kRoleSeconds, 1.0f))));
    }
    if (Node* right = find("girl_right")) slideBack(right, right->getPosition() + Vec2{kGirlRightShift, 0});
}

bool HomeView::onTouchBegan(Touch* touch, Event*) {
    Node* click = getClickNode();
    // Once start was pressed the screen takes no further touch.
    if (click && click->getName() == "start") return false;
    // Replaces the target of the previous touch, so a touch that hits none of the three names
    // leaves nothing for onTouchEnded() to act on.
    setClickNode(getClickChild(getUINode(), {"start", "common", "moregame"}, touch->getLocation()));
    return getClickNode() != nullptr;
}

void HomeView::onTouchEnded(Touch*, Event*) {
    Node* click = getClickNode();
    if (!click) return;
    const std::string& name = click->getName();
    if (name == "start") {
        onStart();
    } else if (name == "common") {
        KivoSDKManager::getInstance()->onCommon();
    } else if (name == "moregame") {
        KivoSDKManager::getInstance()->onMore();
    }
}

void HomeView::onStart() {
    Node* start = find("start");
    KivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3");
    if (!start) return;
    KivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", start);
    // Ends the endless pulse, which would otherwise go on scaling the button against the press
    // effect. That effect takes 0.2 s, and then the map opens.
    start->stopAllActions();
    start->setScale(m_startScale);
    start->runAction(Sequence::create({
        EaseBackOut::create(ScaleTo::create(0.1f, m_startScale * 1.1f)),
        EaseBackOut::create(ScaleTo::create(0.1f, m_startScale)),
        CallFunc::create([] { KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true); }),
    }));
}
