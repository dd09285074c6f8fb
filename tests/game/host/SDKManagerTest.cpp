/*
 * Checks how KivoSDKManager turns game requests into host calls and how host notifications come
 * back as flags in KivoData. The fixture records outgoing calls by name in m_host.calls, while
 * incoming events are posted on the bridge and take effect when a frame runs.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/HostBridge.h"
#include "game/host/KivoHostNames.h"
#include "game/host/KivoSDKManager.h"
#include "game/state/KivoData.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class SDKManagerTest : public GameFixture {};

TEST_F(SDKManagerTest, HostCallsAndTheirFlags) {
    KivoSDKManager* sdk = KivoSDKManager::getInstance();
    sdk->showBanner();
    EXPECT_TRUE(KivoData::getInstance()->getBannerVisible());
    sdk->hideBanner();
    EXPECT_FALSE(KivoData::getInstance()->getBannerVisible());
    sdk->showCBInterstial();
    sdk->showAmobInterstial();
    sdk->showExit();
    sdk->showCommon();
    sdk->onCommon();
    sdk->onMore();
    EXPECT_EQ(m_host.calls, (std::vector<std::string>{"showAdmobJNI", "hideAdmobJNI", "showChartBoostJNI",
                                                      "showAdmobInterstitialAdJNI", "showExit", "showCommon",
                                                      "onCommon", "onMore"}));
}

TEST_F(SDKManagerTest, AMissingHostMethodIsSkippedAndTheFlagsStillFollow) {
    // With no host methods registered, showBanner finds nothing to call, yet the banner flag must
    // still be set.
    app().bridge().unregisterAll();
    KivoSDKManager::getInstance()->showBanner();
    EXPECT_TRUE(KivoData::getInstance()->getBannerVisible());
}

TEST_F(SDKManagerTest, NotificationsFromAnotherThreadArriveOnTheEngineThreadInTheNextFrame) {
    launch();
    engine::HostBridge& bridge = app().bridge();
    std::thread host([&] { bridge.postNotification(kivo_host::kRewardVideoSuccess); });
    host.join();
    // Joining the thread proves the post is done, yet the flag stays clear because delivery waits
    // for the frame.
    EXPECT_FALSE(KivoData::getInstance()->getRewardVideoSuccess());
    frames(1);
    EXPECT_TRUE(KivoSDKManager::getInstance()->isRewardVideoLoader());

    KivoSDKManager::getInstance()->showRewardVideo();
    // Showing the video clears the ready flag that the notification set.
    EXPECT_FALSE(KivoSDKManager::getInstance()->isRewardVideoLoader());
    EXPECT_EQ(m_host.calls.back(), "showRewardVideoJNI");
}

TEST_F(SDKManagerTest, AVideoClosedEarlyLeavesTheReadyFlagClearAndResumesMusic) {
    launch();
    advance(3.0);  // home: music playing
    KivoSDKManager::getInstance()->showRewardVideo();
    EXPECT_TRUE(m_audio->musicPaused());
    // Close arrives without a preceding success, so the flag must stay clear while the music
    // paused by showRewardVideo resumes.
    app().bridge().postNotification(kivo_host::kRewardVideoClose);
    frames(1);
    EXPECT_FALSE(KivoData::getInstance()->getRewardVideoSuccess());
    EXPECT_TRUE(m_audio->musicPlaying());
}

}  // namespace
}  // namespace kivo::test
