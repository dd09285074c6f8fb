#include "game/app/KivoMain.h"

#include "engine/app/App.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Scene.h"
#include "game/app/KivoButtonLayer.h"
#include "game/app/KivoMiniGameLayer.h"
#include "game/app/KivoSceneSwitcher.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoStepBar.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/KivoBgLayer.h"
#include "game/host/KivoPrintScreenManager.h"
#include "game/host/KivoSDKManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/rewards/CollectionManager.h"
#include "game/state/KivoLocalManager.h"
#include "game/store/KivoLockManager.h"
#include "game/ui/KivoLocks.h"

void KivoMain::applicationDidFinishLaunching() {
    // The host has already made the window, on the surface the game asks for (RGBA8 with a 24-bit
    // depth and an 8-bit stencil buffer); the engine shows no statistics.
    engine::App* app = engine::App::current();
    app->setAnimationInterval(1.0 / 60.0);
    onRun();
    KivoScreenManager::getInstance()->changeScene(SCENE_LOGO, true);
}

void KivoMain::onRun() {
    engine::App* app = engine::App::current();
    engine::FileSystem& files = app->fileSystem();
    files.addSearchPath("common");
    files.addSearchPath("sound");
    files.addSearchPath("particle");

    // The lower subsystems reach the ones above them through these seams.
    KivoScreenManager::getInstance()->setSwitcher(KivoSceneSwitcher::getInstance());
    KivoStepBar::getInstance()->setBar(KivoButtonLayer::getInstance());
    KivoLocks::install(KivoLockManager::getInstance());
    KivoPrintScreenManager::getInstance()->setOnPictureTaken(
        [] { CollectionManager::getInstance()->onOpenCollect(CollectAchievement::FirstPhoto); });

    auto scene = engine::Scene::create();
    app->runWithScene(scene);

    // Progress must be in memory before any screen reads the map, trophies, cards or coins.
    KivoLocalManager::getInstance()->onReadLocal();
    KivoSDKManager::getInstance()->registerNotifications();

    auto addLayer = [&](engine::Node* layer) {
        if (layer) scene->addChild(layer->sharedFromThis(), 0);
    };
    addLayer(KivoBgLayer::getInstance());
    addLayer(KivoMainLayer::getInstance());
    addLayer(KivoButtonLayer::getInstance());
    addLayer(KivoUiLayer::getInstance());
    addLayer(KivoEffectLayer::getInstance());
    addLayer(KivoMiniGameLayer::getInstance());
}

void KivoMain::applicationDidEnterBackground() { engine::App::current()->stopAnimation(); }

void KivoMain::applicationWillEnterForeground() { engine::App::current()->startAnimation(); }
