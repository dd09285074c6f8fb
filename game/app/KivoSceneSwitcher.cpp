/*
 * Carries out a screen change in two halves: changeScene clears away the old screen and
 * loadingCallBack builds the new one. The first half records the new screen, and the second reads
 * that record to set up the button bar, adverts, music and view. An uncovered request runs both
 * halves at once. A covered one spreads them over about 1.2 seconds behind a LoadingView, and
 * m_generation decides whether its build still counts.
 */
#include "game/app/KivoSceneSwitcher.h"

#include <memory>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/app/App.h"
#include "engine/scene/Node.h"
#include "game/app/KivoButtonLayer.h"
#include "game/app/KivoSceneViews.h"
#include "game/app/LoadingView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpView.h"

namespace {
constexpr int kCoverZOrder = 200;

enum class Interstitial { None, ChartBoost, Admob };

struct SceneRule {
    bool banner;
    Interstitial interstitial;
};

// The interstitial given for SCENE_HOME is not read: loadingCallBack handles that screen in a
// branch of its own and takes only the banner from here.
SceneRule ruleFor(CURRENTSCENE scene) {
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

KivoSceneSwitcher* KivoSceneSwitcher::getInstance() { return kivoSingleton<KivoSceneSwitcher>(); }

KivoSceneSwitcher::~KivoSceneSwitcher() {
    // The screen manager may outlive this in the run's registry; it must not keep a dangling switch.
    engine::App* app = engine::App::current();
    // Null when there is no current app or no registered manager; then there is nothing to detach.
    // A different switcher installed since is left in place.
    KivoScreenManager* screens = app ? app->registry().find<KivoScreenManager>() : nullptr;
    if (screens && screens->getSwitcher() == this) screens->setSwitcher(nullptr);
}

void KivoSceneSwitcher::changeScene(CURRENTSCENE scene, bool covered) {
    // Leaves before anything is touched, so a refused request keeps the current screen, its sounds
    // and any covered sequence under way. SCENE_TROPHY is exempt, or a new trophy would block its
    // own screen too.
    if (scene != SCENE_TROPHY && TrophyManager::getInstance()->getIsNewOpenTrophy()) return;

    KivoScreenManager* screens = KivoScreenManager::getInstance();
    // Has to come before setCurrentScene overwrites the old value, and while the old view is still
    // in the main layer.
    if (screens->getCurrentScene() == SCENE_MAKEUP) {
        // Only a real makeup view carries a face to save; anything else keeps the old snapshot.
        if (auto* makeUp = dynamic_cast<MakeUpView*>(KivoMainLayer::getInstance()->getUINode())) {
            makeUp->onSaveFace();
        }
    }
    screens->setCurrentScene(scene);
    uint64_t generation = ++m_generation;
    KivoSDKManager::getInstance()->hideBanner();

    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    effects->setIsScreenStar(false);
    effects->removeClickHead();
    effects->removeMoveHead();
    effects->removeAllChildren();
    effects->removeCricleHead();

    KivoSoundManager::getInstance()->onStopAllEffect();

    if (!covered) {
        KivoMainLayer::getInstance()->removeAllChildren();
        KivoBgLayer::getInstance()->removeAllChildren();
        loadingCallBack();
        return;
    }
    runCoveredSequence(generation);
}

// The delays add up: old views go at 0.3 s, cached textures at 0.6 s, once those views have left
// their layers, the new screen is built at 1.1 s and the cover removes itself at 1.2 s. The cover
// must be added after changeScene has emptied the effect layer, which is its parent.
void KivoSceneSwitcher::runCoveredSequence(uint64_t generation) {
    std::shared_ptr<LoadingView> cover = LoadingView::create();
    if (!cover) return;
    KivoEffectLayer::getInstance()->addChild(cover, kCoverZOrder, LoadingView::kCoverName);

    using namespace engine;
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

// Stays true for the last 0.1 s after the new view is built, until the cover is removed. An
// uncovered switch adds no cover.
bool KivoSceneSwitcher::isSwitching() const {
    return KivoEffectLayer::getInstance()->getChildByName(LoadingView::kCoverName) != nullptr;
}

void KivoSceneSwitcher::loadingCallBack() {
    KivoButtonLayer::getInstance()->changeScene();
    CURRENTSCENE scene = KivoScreenManager::getInstance()->getCurrentScene();
    SceneRule rule = ruleFor(scene);
    KivoSDKManager* sdk = KivoSDKManager::getInstance();
    if (rule.banner) sdk->showBanner();
    if (scene == SCENE_HOME) {
        KivoData* data = KivoData::getInstance();
        // The flag is still false on the first arrival, which starts the music and shows no
        // interstitial; later arrivals do the opposite. It is therefore set only after this test.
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
    std::shared_ptr<engine::Node> view = createSceneView(scene);
    if (view) KivoMainLayer::getInstance()->addUINode(view);
}
