/*
 * Answers questions about screen scale and node placement, and itself performs the switch from one
 * screen to the next. The scale methods compare the current window with the design size on every
 * call, so nothing needs updating when the window changes. A switch goes through changeScene,
 * which clears the old screen and stores m_currentScene, and then loadingCallBack, which builds
 * from that value. Between the two, a covered switch waits behind a LoadingView, and m_generation
 * drops builds that a later request has overtaken.
 */
#include "game/app/KivoScreenManager.h"

#include <algorithm>
#include <memory>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "game/app/KivoBgLayer.h"
#include "game/app/KivoButtonLayer.h"
#include "game/app/KivoMainLayer.h"
#include "game/app/KivoSceneViews.h"
#include "game/app/KivoSingleton.h"
#include "game/app/KivoUiLayer.h"
#include "game/app/LoadingView.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpView.h"

namespace {
constexpr int kCoverZOrder = 200;

// Needs a current App, and so do all the scale methods built on it.
engine::Size windowSize() { return engine::App::current()->getWindowSize(); }

enum class Interstitial { None, ChartBoost, Admob };

struct SceneRule {
    bool banner;
    Interstitial interstitial;
};

SceneRule ruleFor(int scene) {
    switch (scene) {
        case SCENE_LOGO: return {false, Interstitial::None};
        case SCENE_HOME: return {true, Interstitial::ChartBoost};  // not on the first arrival of a run
        case SCENE_MAP: return {true, Interstitial::None};
        case SCENE_MAKEUP: return {true, Interstitial::Admob};
        case SCENE_SCALD:
        case SCENE_SPRAIN:
        case SCENE_MASK:
        case SCENE_DRESS:
        case SCENE_SHOW:
        case SCENE_TROPHY: return {true, Interstitial::ChartBoost};
        default: return {false, Interstitial::None};
    }
}
}  // namespace

KivoScreenManager* KivoScreenManager::getInstance() { return kivoSingleton<KivoScreenManager>(); }

float KivoScreenManager::getScreenFullScaleX() const { return windowSize().width / kDesignWidth; }
float KivoScreenManager::getScreenFullScaleY() const { return windowSize().height * (1.0f / kDesignHeight); }
// The larger factor makes design-sized art cover the window, and the smaller one makes it fit
// inside. A window 1.5 times the design width and 1.2 times its height gives 1.5 here and 1.2 from
// getScreenSmallScale.
float KivoScreenManager::getScreenBigScale() const {
    return std::max(getScreenFullScaleX(), getScreenFullScaleY());
}
float KivoScreenManager::getScreenSmallScale() const {
    return std::min(getScreenFullScaleX(), getScreenFullScaleY());
}

// Multiplies the node's own scale by that of each ancestor up to the root: 0.5 inside a parent at
// 0.8 gives 0.4. A null node gives 1. Rotation is not taken into account.
float KivoScreenManager::getScreenNodeScaleX(const engine::Node* node) {
    float scale = 1.0f;
    for (const engine::Node* n = node; n; n = n->getParent()) scale *= n->getScaleX();
    return scale;
}

float KivoScreenManager::getScreenNodeScaleY(const engine::Node* node) {
    float scale = 1.0f;
    for (const engine::Node* n = node; n; n = n->getParent()) scale *= n->getScaleY();
    return scale;
}

// Starts at the parent, so the node's own flag has no say: one hidden ancestor gives false, and a
// node without a parent gives true.
bool KivoScreenManager::getScreenNodeVisible(const engine::Node* node) {
    if (!node) return false;
    for (const engine::Node* p = node->getParent(); p; p = p->getParent()) {
        if (!p->isVisible()) return false;
    }
    return true;
}

// True for tall windows: 640 by 960 is exactly 1.5 and passes, while 768 by 1024 is about 1.33 and
// does not. The width test guards the division.
bool KivoScreenManager::getOffsetMoveUp() const {
    engine::Size size = windowSize();
    return size.width > 0 && size.height / size.width >= 1.5f;
}

void KivoScreenManager::changeScene(int scene, bool covered) {
    // Comes first so that a request refused for a waiting trophy changes no state at all; the
    // trophy screen itself must still get through.
    if (scene != SCENE_TROPHY && TrophyManager::getInstance()->getIsNewOpenTrophy()) return;

    // m_currentScene still names the screen being left here, and its view has not yet been
    // removed; both hold only until the lines below.
    if (m_currentScene == SCENE_MAKEUP) {
        // Only a real makeup view carries a face to save; anything else keeps the old snapshot.
        if (auto* makeUp = dynamic_cast<MakeUpView*>(KivoMainLayer::getInstance()->getUINode())) {
            makeUp->onSaveFace();
        }
    }
    m_currentScene = scene;
    // Uncovered requests count too. If covered request 4 is waiting when request 5 arrives, its
    // callback finds 4 against 5 and builds nothing.
    uint64_t generation = ++m_generation;
    KivoSDKManager::getInstance()->hideBanner();

    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->setIsScreenStar(false);
    effects->removeClickHead();
    effects->removeMoveHead();
    effects->removeAllChildren();
    effects->removeCricleHead();

    KivoSoundManager::getInstance()->onStopAllEffect();

    // Runs to completion inside this call, so the new view is in place on return. Unlike the
    // covered path, it leaves the UI layer's children and the texture cache alone.
    if (!covered) {
        KivoMainLayer::getInstance()->removeAllChildren();
        KivoBgLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }
    runCoveredSequence(generation);
}

void KivoScreenManager::runCoveredSequence(uint64_t generation) {
    std::shared_ptr<LoadingView> cover = LoadingView::create();
    if (!cover) return;
    KivoEffectLayer::getInstance()->addChild(cover, kCoverZOrder, LoadingView::kCoverName);

    using namespace engine;
    // The old views are removed 0.3 s in, behind the cover, and the texture purge waits until they
    // have left their layers. The build follows at 1.1 s, and the cover stays 0.1 s longer so that
    // it is still up when the new view arrives.
    cover->runAction(Sequence::create({
        DelayTime::create(0.3f),
        CallFunc::create([] {
            KivoMainLayer::getInstance()->removeAllChildren();
            KivoBgLayer::getInstance()->removeAllChildren();
            KivoUiLayer::getInstance()->removeAllChildren();
        }),
        DelayTime::create(0.3f),
        CallFunc::create([] { App::current()->purgeCachedTextures(); }),
        DelayTime::create(0.5f),
        CallFunc::create([this, generation] {
            // A later request supersedes this one: only the latest builds its screen.
            if (generation == m_generation) loadingCallBack();
        }),
        DelayTime::create(0.1f),
        RemoveSelf::create(),
    }));
}

// Finds the cover by the name given in runCoveredSequence, so both must use the same constant.
bool KivoScreenManager::isSwitching() const {
    return KivoEffectLayer::getInstance()->getChildByName(LoadingView::kCoverName) != nullptr;
}

// Does not check the generation itself: a direct call builds whatever m_currentScene holds at that
// moment.
void KivoScreenManager::loadingCallBack() {
    KivoButtonLayer::getInstance()->changeScene();
    SceneRule rule = ruleFor(m_currentScene);
    KivoSDKManager* sdk = KivoSDKManager::getInstance();
    if (rule.banner) sdk->showBanner();
    if (m_currentScene == SCENE_HOME) {
        KivoData* data = KivoData::getInstance();
        // Tested before setFirstHome(true) below, so only the first arrival starts the background
        // music, and only later ones show an interstitial.
        if (!data->getFirstHome()) {
            KivoSoundManager::getInstance()->onPlayBgSound("sound/bg.mp3");
        } else {
            sdk->showCBInterstial();
        }
        data->setFirstHome(true);
        KivoEffectLayer::getInstance()->setIsScreenStar(true);
    } else if (rule.interstitial == Interstitial::ChartBoost) {
        sdk->showCBInterstial();
    } else if (rule.interstitial == Interstitial::Admob) {
        sdk->showAmobInterstial();
    }
    std::shared_ptr<engine::Node> view = createSceneView(m_currentScene);
    if (view) KivoMainLayer::getInstance()->addUINode(view);
}
