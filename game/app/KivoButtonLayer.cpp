/*
 * Builds the bar of buttons that lies over the game screens: a settings column that folds out near
 * the left edge, and the next and last buttons at the right. onRun() creates everything once and
 * finishes by folding the column; from then on onSetOn() and onSetOff() move the same nodes
 * between open and folded places, and the visibility of m_setOff serves as the record of which
 * state holds. A tap on next is either handed to the current step's own view or ends the step
 * through onStepEnd(), which changes the scene after a wait. changeScene() sets the buttons up for
 * the scene the screen manager reports.
 */
#include "game/app/KivoButtonLayer.h"

#include <string>
#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionEase.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/app/Registry.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Menu.h"
#include "game/app/StepEndView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoEffectManager.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/host/MoreGamesBtnView.h"
#include "game/host/PrintScreenView.h"
#include "game/minigames/MiniGameView.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/CollectionView.h"
#include "game/rewards/StepRewards.h"
#include "game/steps/care/ScaldSelectView.h"

using namespace engine;

namespace {
// Also the delay before the open and close buttons swap, so the swap falls at the moment the
// column's buttons arrive.
constexpr float kMoveSeconds = 0.3f;
constexpr float kSettleSeconds = 0.1f;
constexpr float kTurnSeconds = 0.15f;
constexpr float kTurnDegrees = 60.0f;
constexpr float kTopOffset = 160.0f;
constexpr float kPulseSeconds = 1.5f;
constexpr float kPulseScale = 0.9f;

void playClick() { KivoSoundManager::getInstance()->onPlayEffect("click_btn.mp3"); }

float smallScale() { return KivoScreenManager::getInstance()->getScreenSmallScale(); }

// Stops what the node was doing, then: optionally show it, move to `to` turning to `degrees`
// (eased by Ease), settle back to 0 degrees, optionally hide it.
template <class Ease>
void fanTo(Node* node, Vec2 to, float degrees, bool showFirst, bool hideAfter) {
    // Callers pass their buttons unchecked; one that could not be made is skipped here.
    if (!node) return;
    // Opening and closing can follow each other quickly. Without this, the Hide at the end of an
    // unfinished fold would still run and hide a button that has just been opened.
    node->stopAllActions();
    std::vector<std::shared_ptr<ActionInterval>> steps;
    if (showFirst) steps.push_back(Show::create());
    // Move and turn run side by side for 0.3 s; the 0.1 s turn back to 0 follows, so a button is
    // upright again after 0.4 s whatever angle an interrupted run left it at.
    steps.push_back(Spawn::create(Ease::create(MoveTo::create(kMoveSeconds, to)),
                                  RotateTo::create(kMoveSeconds, degrees)));
    steps.push_back(RotateTo::create(kSettleSeconds, 0.0f));
    if (hideAfter) steps.push_back(Hide::create());
    node->runAction(Sequence::create(std::move(steps)));
}

// Named after its picture, "mainbtn_next" for "mainbtn_next.png", so scripts can find it.
std::shared_ptr<ImageButton> makeButton(const std::string& picture, ImageButton::Callback callback) {
    auto button = ImageButton::create(picture, picture, picture, std::move(callback));
    if (!button) return nullptr;
    button->setName(picture.substr(0, picture.rfind('.')));
    button->setScale(smallScale());
    return button;
}
}  // namespace

KivoButtonLayer* KivoButtonLayer::getInstance() { return kivoSingleton<KivoButtonLayer>(); }

bool KivoButtonLayer::init() {
    if (!Layer::init()) return false;
    auto listener = TouchListener::create();
    // The tap that folds an open column is used up here and does not also act on what lies beneath
    // the bar.
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    listener->onTouchEnded = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    // A cancelled touch folds the column just as a finished one does.
    listener->onTouchCancelled = [this](Touch* t, Event* e) { onTouchEnded(t, e); };
    setTouchListener(std::move(listener));
    onRun();
    return true;
}

void KivoButtonLayer::onRun() {
    Size window = getApp()->getWindowSize();
    float W = window.width, H = window.height;
    float big = KivoScreenManager::getInstance()->getScreenBigScale();

    auto bind = [this](void (KivoButtonLayer::*handler)(Node*)) {
        // Adapts a member function that takes a Node* to the button's callback type, passing the
        // button as sender. That sender is what makes onSetOff() click for a tap and stay silent
        // for a call from code.
        return [this, handler](ImageButton* sender) { (this->*handler)(sender); };
    };
    m_setOn = makeButton("mainbtn_set_on.png", bind(&KivoButtonLayer::onSetOn));
    m_setOff = makeButton("mainbtn_set_off.png", bind(&KivoButtonLayer::onSetOff));
    m_home = makeButton("mainbtn_home.png", bind(&KivoButtonLayer::onHome));
    m_collect = makeButton("mainbtn_collect.png", bind(&KivoButtonLayer::onCollect));
    CollectionManager::getInstance()->setCollectButton(m_collect);
    // The pairing is crossed on purpose: m_musicOn is the picture shown while music is on, so
    // tapping it has to stop the music, and m_musicOff has to start it.
    m_musicOn = makeButton("mainbtn_music_on.png", bind(&KivoButtonLayer::onMusicOff));
    m_musicOff = makeButton("mainbtn_music_off.png", bind(&KivoButtonLayer::onMusicOn));
    m_next = makeButton("mainbtn_next.png", bind(&KivoButtonLayer::onNext));
    m_last = makeButton("mainbtn_last.png", bind(&KivoButtonLayer::onLast));
    m_save = makeButton("mainbtn_save.png", bind(&KivoButtonLayer::onSave));
    m_common = makeButton("mainbtn_common.png", bind(&KivoButtonLayer::onCommon));
    m_map = makeButton("mainbtn_map.png", bind(&KivoButtonLayer::onMap));

    // Later items draw above earlier ones: the settings buttons cover the folded column.
    m_setMenu = Menu::create();
    m_setMenu->setName("setmenu");
    for (const auto& button :
         {m_home, m_collect, m_musicOn, m_musicOff, m_save, m_common, m_map, m_setOn, m_setOff}) {
        if (button) m_setMenu->addButton(button);
    }
    if (m_setOn) {
        // This point is the origin of the column: positions given to the menu's buttons in
        // onSetOn() and onSetOff() are offsets from it, and {0, 0} is the folded place behind the
        // settings button.
        m_setMenu->setPosition((m_setOn->getContentSize().width / 2 + kMargin) * m_setOn->getScaleX(),
                               H - kTopOffset * big);
    }
    addChild(m_setMenu);

    m_stepMenu = Menu::create();
    m_stepMenu->setName("stepmenu");
    // With the menu at the origin, the positions below are measured directly in the layer, from
    // the window's width and height.
    m_stepMenu->setPosition(0, 0);
    float nextWidth = m_next ? m_next->getContentSize().width : 0.0f;
    if (m_next) {
        m_next->setPosition(W - (nextWidth / 2 + kMargin) * m_next->getScaleX(), H - kTopOffset * big);
    }
    if (m_last) {
        float lastWidth = m_last->getContentSize().width;
        // Leaves room for next on the right: with both pictures 100 wide at scale 1, last is
        // centred 100 to the left of next. When next is missing its width counts as 0 and last
        // moves into that space.
        m_last->setPosition(W - (lastWidth / 2 + kMargin + nextWidth) * m_last->getScaleX(),
                            H - kTopOffset * big);
    }
    for (const auto& button : {m_next, m_last}) {
        if (!button) continue;
        float s = button->getScale();
        // Shrinks to 0.9 of the resting scale and back, 3 s a round. The scale is read beforehand
        // because the running action keeps changing it.
        button->runAction(RepeatForever::create(Sequence::create(
            ScaleTo::create(kPulseSeconds, s * kPulseScale), ScaleTo::create(kPulseSeconds, s))));
        m_stepMenu->addButton(button);
    }
    addChild(m_stepMenu);

    m_moreGames = MoreGamesBtnView::create();
    if (m_moreGames) addChild(m_moreGames, 0, "moregames_btn");
    m_miniGame = MiniGameView::create();
    if (m_miniGame) addChild(m_miniGame, 0, "minigame_btn");

    // The column starts folded: what a closed column hides is hidden from the start, so the fold
    // below never shows the close button.
    for (const auto& button : {m_setOff, m_home, m_musicOn, m_musicOff, m_save, m_common}) {
        // m_collect and m_map are not in this list because the folded bar still shows them, one
        // step to the right of the settings button and one step below it.
        if (button) button->setVisible(false);
    }
    // A null sender keeps the start silent. The call is also what first moves the collect, map,
    // more-games and mini-game nodes to their folded places.
    onSetOff(nullptr);
}

// The close button appears 0.3 s after onSetOn() and goes 0.3 s after onSetOff(), so the column
// counts as closed while it begins to open and as open while it folds.
bool KivoButtonLayer::getIsColumnOpen() const {
    // A hidden bar (logo, home, a mini game) takes no tap, even while its column folds away.
    return m_setOff && m_setOff->isVisible() && isVisible() && KivoScreenManager::getScreenNodeVisible(this);
}

// The buttons and the column's views are asked first (they draw above the layer); what reaches the
// layer is a tap beside them, which folds an open column.
bool KivoButtonLayer::onTouchBegan(Touch*, Event*) { return getIsColumnOpen(); }

void KivoButtonLayer::onTouchEnded(Touch*, Event*) { onSetOff(nullptr); }

// Distance between neighbouring buttons in screen scale: a picture 100 wide with a margin of 20 at
// scale 0.5 gives 60. Opening and folding must share it for their places to line up.
float KivoButtonLayer::columnStep() const {
    float width = m_setOn ? m_setOn->getContentSize().width : 0.0f;
    return (width + m_margin) * smallScale();
}

void KivoButtonLayer::onSetOn(Node*) {
    playClick();
    float d = columnStep();
    if (m_setOn) {
        m_setOn->stopAllActions();
        // Two turns of 0.15 s, then hidden; m_setOff appears after the same 0.3 s, so one button
        // seems to turn into the other.
        m_setOn->runAction(Sequence::create(RotateTo::create(kTurnSeconds, kTurnDegrees),
                                            RotateTo::create(kTurnSeconds, 0.0f), Hide::create()));
    }
    if (m_setOff) {
        m_setOff->stopAllActions();
        m_setOff->runAction(Sequence::create(DelayTime::create(kMoveSeconds), Show::create()));
    }
    fanTo<EaseBackOut>(m_home.get(), {d, 0}, kTurnDegrees, true, false);
    fanTo<EaseBackOut>(m_collect.get(), {2 * d, 0}, kTurnDegrees, true, false);

    bool musicOn = KivoSoundManager::getInstance()->getIsMusicOn();
    // Chosen before the move, and the two calls below pass false for showFirst, since a Show step
    // would bring up both music buttons.
    if (m_musicOn) m_musicOn->setVisible(musicOn);
    if (m_musicOff) m_musicOff->setVisible(!musicOn);
    fanTo<EaseBackOut>(m_musicOn.get(), {0, -d}, -kTurnDegrees, false, false);
    // Both go to the same slot, the hidden one too, so switching the music later just swaps their
    // visibility in place.
    fanTo<EaseBackOut>(m_musicOff.get(), {0, -d}, -kTurnDegrees, false, false);
    fanTo<EaseBackOut>(m_save.get(), {0, -2 * d}, -kTurnDegrees, true, false);
    fanTo<EaseBackOut>(m_common.get(), {0, -3 * d}, -kTurnDegrees, true, false);
    // The map keeps whatever visibility the screen gave it; the views below close up without it.
    fanTo<EaseBackOut>(m_map.get(), {0, -4 * d}, -kTurnDegrees, false, false);

    // Counts the slots above these views. With d = 60 and the map visible, the map ends 240 below
    // the origin, more-games 5 * 60 + 20 = 320 and the mini game 6 * 60 + 40 = 400; without the
    // map they move up to 260 and 340.
    float k = m_map && m_map->isVisible() ? 5.0f : 4.0f;
    // These two views are children of the layer, not of the menu, so the menu's position has to be
    // added to their offsets.
    Vec2 origin = m_setMenu ? m_setMenu->getPosition() : Vec2{};
    fanTo<EaseBackOut>(m_moreGames.get(), origin - Vec2{0, k * d + 20}, -kTurnDegrees, false, false);
    fanTo<EaseBackOut>(m_miniGame.get(), origin - Vec2{0, (k + 1) * d + 40}, -kTurnDegrees, false, false);
}

// Folds the column, and can be called when it is already folded: the nodes then move to where they
// are. Code passes null to fold without the click sound.
void KivoButtonLayer::onSetOff(Node* sender) {
    if (sender) playClick();
    float d = columnStep();
    if (m_setOn) {
        m_setOn->stopAllActions();
        m_setOn->runAction(Sequence::create(DelayTime::create(kMoveSeconds), Show::create()));
    }
    if (m_setOff) {
        m_setOff->stopAllActions();
        m_setOff->runAction(Sequence::create(RotateTo::create(kTurnSeconds, kTurnDegrees),
                                             RotateTo::create(kTurnSeconds, 0.0f), Hide::create()));
    }
    // Hiding comes after the move, so the button is seen sliding back before it disappears.
    fanTo<EaseBackIn>(m_home.get(), {0, 0}, kTurnDegrees, false, true);
    fanTo<EaseBackIn>(m_collect.get(), {d, 0}, kTurnDegrees, false, false);
    fanTo<EaseBackIn>(m_musicOn.get(), {0, 0}, -kTurnDegrees, false, true);
    // Both music buttons end up hidden whichever was showing; onSetOn() picks the right one again
    // from the sound manager.
    fanTo<EaseBackIn>(m_musicOff.get(), {0, 0}, -kTurnDegrees, false, true);
    fanTo<EaseBackIn>(m_save.get(), {0, 0}, -kTurnDegrees, false, true);
    fanTo<EaseBackIn>(m_common.get(), {0, 0}, -kTurnDegrees, false, true);
    fanTo<EaseBackIn>(m_map.get(), {0, -d}, -kTurnDegrees, false, false);

    // The folded counterpart of the count in onSetOn(). With d = 60 the views rest 140 and 220
    // below the origin when the map is visible, and 80 and 160 when it is not.
    float j = m_map && m_map->isVisible() ? 2.0f : 1.0f;
    Vec2 origin = m_setMenu ? m_setMenu->getPosition() : Vec2{};
    fanTo<EaseBackIn>(m_moreGames.get(), origin - Vec2{0, j * d + 20}, -kTurnDegrees, false, false);
    fanTo<EaseBackIn>(m_miniGame.get(), origin - Vec2{0, (j + 1) * d + 40}, -kTurnDegrees, false, false);
}

void KivoButtonLayer::onMusicOn(Node*) {
    playClick();
    KivoSoundManager::getInstance()->onPlaySound();
    // Asks the sound manager for the state instead of assuming the call took effect, so the
    // picture shown matches what it reports.
    bool on = KivoSoundManager::getInstance()->getIsMusicOn();
    if (m_musicOn) m_musicOn->setVisible(on);
    // Shown whenever m_musicOn is not, which includes the case where m_musicOn could not be made.
    if (m_musicOff) m_musicOff->setVisible(!(m_musicOn && m_musicOn->isVisible()));
}

void KivoButtonLayer::onMusicOff(Node*) {
    playClick();
    KivoSoundManager::getInstance()->onStopSound();
    bool on = KivoSoundManager::getInstance()->getIsMusicOn();
    if (m_musicOn) m_musicOn->setVisible(on);
    if (m_musicOff) m_musicOff->setVisible(!(m_musicOn && m_musicOn->isVisible()));
}

void KivoButtonLayer::onHome(Node*) {
    // Null, because the click is played once below; passing the sender on would play it twice.
    onSetOff(nullptr);
    KivoScreenManager::getInstance()->changeScene(SCENE_HOME, true);
    playClick();
}

void KivoButtonLayer::onMap(Node*) {
    onSetOff(nullptr);
    KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    playClick();
}

void KivoButtonLayer::onCommon(Node*) {
    KivoSDKManager::getInstance()->showCommon();
    playClick();
    if (!m_common) return;
    // Back to the resting scale first, so the effect does not start from an in-between size when
    // an earlier one is still running.
    m_common->setScale(smallScale());
    KivoEffectManager::getInstance()->playBigToSmall(m_common.get());
}

void KivoButtonLayer::onMore(Node*) {
    KivoSDKManager::getInstance()->onMore();
    playClick();
    if (!m_moreGames) return;
    // The view's layout carries the screen scale, so the view itself rests at 1.
    m_moreGames->setScale(1.0f);
    KivoEffectManager::getInstance()->playBigToSmall(m_moreGames.get());
}

void KivoButtonLayer::onSave(Node*) {
    PrintScreenView::open();
    playClick();
    KivoEffectManager::getInstance()->playBigToSmall(m_save.get());
}

void KivoButtonLayer::onCollect(Node*) {
    if (auto album = CollectionView::create()) KivoUiLayer::getInstance()->addChild(album);
    playClick();
    StepEndView::addBalloons(this);
    KivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
}

// Hiding is silent. Showing plays the sparkle and the sound on each call, even if the button was
// already visible, so callers should call it once per appearance.
void KivoButtonLayer::onNextVisible(bool show) {
    if (!m_next) return;
    m_next->setVisible(show);
    if (!show) return;
    KivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", m_next.get());
    KivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

void KivoButtonLayer::onLastVisible(bool show) {
    if (!m_last) return;
    m_last->setVisible(show);
    if (!show) return;
    KivoEffectLayer::getInstance()->addParticle("xiaoxing.plist", m_last.get());
    KivoSoundManager::getInstance()->onPlayEffect("lingling.mp3");
}

// True means the tap has been dealt with and onNext() must stop: no reward, no balloons and no
// change to the map.
bool KivoButtonLayer::onHandOverNext() {
    switch (KivoScreenManager::getInstance()->getCurrentScene()) {
        // Each hands the tap to its container on the main layer, which moves from the comic to the
        // treatment and at the end plays its own finish.
        case SCENE_SCALD:
            // The cast gives null when the main layer has no UI node or holds another view; the
            // tap then does nothing but still counts as taken.
            if (auto* scald = dynamic_cast<ScaldSelectView*>(KivoMainLayer::getInstance()->getUINode()))
                scald->onDecodeNext();
            return true;
        // Stub: the hand-over to SprainSelectView::onDecodeNext is missing.
        case SCENE_SPRAIN: return true;
        default: return false;
    }
}

KivoButtonLayer::~KivoButtonLayer() {
    // The step bar may outlive this in the run's registry; it must not keep a dangling bar.
    engine::App* app = getApp();
    KivoStepBar* steps = app ? app->registry().find<KivoStepBar>() : nullptr;
    // Clears the entry only if it still points here, so a bar registered by another layer is left
    // in place.
    if (steps && steps->getBar() == this) steps->setBar(nullptr);
}

bool KivoButtonLayer::getIsNextVisible() const { return m_next && m_next->isVisible(); }

void KivoButtonLayer::addStepEndView() {
    if (auto balloons = StepEndView::create()) KivoMainLayer::getInstance()->addChild(balloons);
}

void KivoButtonLayer::onStepEnd(CURRENTSCENE scene) {
    addStepEndView();
    KivoSoundManager::getInstance()->onPlayEffect("hecai.mp3");
    // The target is copied into the callback because it runs kStepEndSeconds later, after this
    // call has returned. The wait is an action of this layer, so stopping the layer's actions
    // would cancel the scene change.
    runAction(Sequence::create(DelayTime::create(kStepEndSeconds), CallFunc::create([scene] {
                                   KivoScreenManager::getInstance()->changeScene(scene, true);
                               })));
}

void KivoButtonLayer::onNext(Node*) {
    onSetOff(nullptr);
    // Hidden at once so that next is not on offer during the wait in onStepEnd(), when another tap
    // would finish the step a second time.
    if (m_next) m_next->setVisible(false);
    playClick();
    if (onHandOverNext()) return;
    // A step left through the balloons has been played to its end: it opens the next map step
    // and a card.
    StepRewards::onStepFinished(KivoScreenManager::getInstance()->getCurrentScene());
    onStepEnd(SCENE_MAP);
}

void KivoButtonLayer::onLast(Node*) {
    onSetOff(nullptr);
    if (m_next) m_next->setVisible(false);
    if (m_last) m_last->setVisible(false);
    playClick();
    // Goes back one stage: from the show to dressing, from anywhere else to make-up. It plays the
    // same balloons as onNext() but records no finished step, so going back earns nothing.
    onStepEnd(KivoScreenManager::getInstance()->getCurrentScene() == SCENE_SHOW ? SCENE_DRESS : SCENE_MAKEUP);
}

void KivoButtonLayer::changeScene() {
    CURRENTSCENE scene = KivoScreenManager::getInstance()->getCurrentScene();
    // Set before the fold at the end, which reads the map button's visibility to decide how far
    // down the views below it rest.
    if (m_map) m_map->setVisible(true);
    setVisible(scene != SCENE_LOGO && scene != SCENE_HOME);
    switch (scene) {
        case SCENE_MASK:
        case SCENE_MAKEUP:
        case SCENE_DRESS:
        case SCENE_STEP_WITHOUT_VIEW:
            if (m_next) m_next->setVisible(true);
            // Set directly and not through onNextVisible(), so entering a scene gives no sparkle
            // or sound.
            if (m_last) m_last->setVisible(false);
            break;
        case SCENE_SHOW:
            if (m_next) m_next->setVisible(true);
            break;
        case SCENE_MAP:
            if (m_next) m_next->setVisible(false);
            if (m_last) m_last->setVisible(false);
            break;
        // Other scenes inherit both buttons as they were. SCENE_SCALD entered from the map, for
        // example, starts with next and last hidden.
        default: break;
    }
    // Each scene starts with a folded column, and any half-finished opening is stopped.
    onSetOff(nullptr);
}
