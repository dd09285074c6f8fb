#pragma once

// The names under which the host application answers the game. The desktop host registers its
// methods and posts its notifications under these.
namespace kivo_host {
inline constexpr const char* kBridgeClass = "org/kivo/game/KivoHostBridge";
inline constexpr const char* kVoidSignature = "()V";
inline constexpr const char* kStringSignature = "()Ljava/lang/String;";
// Every host method the game calls with the void signature.
inline constexpr const char* kVoidMethods[] = {"showAdmobJNI",
                                               "hideAdmobJNI",
                                               "showChartBoostJNI",
                                               "showAdmobInterstitialAdJNI",
                                               "showRewardVideoJNI",
                                               "showExit",
                                               "showCommon",
                                               "onCommon",
                                               "onMore",
                                               "savePrintScreen",
                                               "sharePrintScreen",
                                               "sendEmailPrintScreen"};
// The one host method that answers with a string: the path of the picture file to write.
inline constexpr const char* kPicturePathMethod = "getSDPictures";
// Notifications of the host's reward-video manager.
inline constexpr const char* kRewardVideoSuccess = "onRewardVideoSuccess";
inline constexpr const char* kRewardVideoClose = "onRewardVideoClose";
}  // namespace kivo_host
