#pragma once

// The game's only path to the host's ads, rewarded videos and panels. Keeps its flags in KivoData.
class KivoSDKManager {
public:
    static KivoSDKManager* getInstance();

    void showBanner();
    void hideBanner();
    void showCBInterstial();
    void showAmobInterstial();
    void showRewardVideo();
    void showExit();
    void showCommon();
    void onCommon();
    void onMore();
    // Whether the host reported a rewarded video ready and none has been shown since.
    bool isRewardVideoLoader() const;

    // The host's two notifications, delivered on the engine thread.
    void onRewardVideoSuccess();
    void onRewardVideoClose();
    // Subscribes the two notifications on the current run's bridge.
    void registerNotifications();

private:
    // Whether the host has the method.
    static bool callHost(const char* method);
};
