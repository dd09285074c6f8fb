#include "game/host/KivoSDKManager.h"

#include "engine/app/App.h"
#include "engine/bridge/HostBridge.h"
#include "game/app/KivoSingleton.h"
#include "game/fx/KivoSoundManager.h"
#include "game/host/KivoHostNames.h"
#include "game/state/KivoData.h"
#include "game/store/KivoLockManager.h"

KivoSDKManager* KivoSDKManager::getInstance() { return kivoSingleton<KivoSDKManager>(); }

void KivoSDKManager::callHost(const char* method) {
    // A host without the method ignores the call.
    (void)engine::App::current()->bridge().callStatic(kivo_host::kBridgeClass, method,
                                                      kivo_host::kVoidSignature);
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
    callHost("showRewardVideoJNI");
}

void KivoSDKManager::showExit() { callHost("showExit"); }
void KivoSDKManager::showCommon() { callHost("showCommon"); }
void KivoSDKManager::onCommon() { callHost("onCommon"); }
void KivoSDKManager::onMore() { callHost("onMore"); }

bool KivoSDKManager::isRewardVideoLoader() const { return KivoData::getInstance()->getRewardVideoSuccess(); }

void KivoSDKManager::onRewardVideoSuccess() {
    KivoData::getInstance()->setRewardVideoSuccess(true);
    KivoLockManager::getInstance()->changeLockIcon();
}

void KivoSDKManager::onRewardVideoClose() {
    KivoSoundManager::getInstance()->onPlayBgSoundAD();
    KivoLockManager::getInstance()->onRewardVideoClose();
}

void KivoSDKManager::registerNotifications() {
    engine::HostBridge& bridge = engine::App::current()->bridge();
    // Handlers look the manager up again on delivery: the run that registered them owns the bridge.
    bridge.addNotificationHandler(kivo_host::kRewardVideoSuccess,
                                  [] { KivoSDKManager::getInstance()->onRewardVideoSuccess(); });
    bridge.addNotificationHandler(kivo_host::kRewardVideoClose,
                                  [] { KivoSDKManager::getInstance()->onRewardVideoClose(); });
}
