#include "game/host/KivoSDKManager.h"

#include "engine/app/App.h"
#include "engine/bridge/HostBridge.h"
#include "game/core/KivoSingleton.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoHostNames.h"
#include "game/state/KivoData.h"
#include "game/ui/KivoLocks.h"

KivoSDKManager* KivoSDKManager::getInstance() { return kivoSingleton<KivoSDKManager>(); }

bool KivoSDKManager::callHost(const char* method) {
    // A host without the method ignores the call.
    return engine::App::current()
        ->bridge()
        .callStatic(kivo_host::kBridgeClass, method, kivo_host::kVoidSignature)
        .found;
}

void KivoSDKManager::showBanner() {
    KivoData::getInstance()->setBannerVisible(true);
    callHost("showAdmobJNI");
}

void KivoSDKManager::hideBanner() {
    KivoData::getInstance()->setBannerVisible(false);
    callHost("hideAdmobJNI");
}

void KivoSDKManager::showCBInterstial() { callHost("showChartBoostJNI"); }
void KivoSDKManager::showAmobInterstial() { callHost("showAdmobInterstitialAdJNI"); }

void KivoSDKManager::showRewardVideo() {
    KivoSoundManager::getInstance()->onStopBgSoundAD();
    KivoData::getInstance()->setRewardVideoSuccess(false);
    // A host that cannot show it never reports a close: the game goes on as if the video had been
    // shown and closed, so that the wait ring does not stay up for ever.
    if (!callHost("showRewardVideoJNI")) onRewardVideoClose();
}

void KivoSDKManager::showExit() { callHost("showExit"); }
void KivoSDKManager::showCommon() { callHost("showCommon"); }
void KivoSDKManager::onCommon() { callHost("onCommon"); }
void KivoSDKManager::onMore() { callHost("onMore"); }

bool KivoSDKManager::isRewardVideoLoader() const { return KivoData::getInstance()->getRewardVideoSuccess(); }

void KivoSDKManager::onRewardVideoSuccess() {
    KivoData::getInstance()->setRewardVideoSuccess(true);
    if (KivoLocks* locks = KivoLocks::current()) locks->changeLockIcon();
}

void KivoSDKManager::onRewardVideoClose() {
    KivoSoundManager::getInstance()->onPlayBgSoundAD();
    if (KivoLocks* locks = KivoLocks::current()) locks->onRewardVideoClose();
}

void KivoSDKManager::registerNotifications() {
    engine::HostBridge& bridge = engine::App::current()->bridge();
    // Handlers look the manager up again on delivery: the run that registered them owns the bridge.
    bridge.addNotificationHandler(kivo_host::kRewardVideoSuccess,
                                  [] { KivoSDKManager::getInstance()->onRewardVideoSuccess(); });
    bridge.addNotificationHandler(kivo_host::kRewardVideoClose,
                                  [] { KivoSDKManager::getInstance()->onRewardVideoClose(); });
}
