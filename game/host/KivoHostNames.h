#pragma once

// The names under which the host application answers the game. The desktop host registers its
// methods and posts its notifications under these.
namespace kivo_host {
inline constexpr const char* kBridgeClass = "org/kivo/game/KivoHostBridge";
inline constexpr const char* kVoidSignature = "()V";
inline constexpr const char* kStringSignature = "()Ljava/lang/String;";
// Notifications of the host's reward-video manager.
inline constexpr const char* kRewardVideoSuccess = "onRewardVideoSuccess";
inline constexpr const char* kRewardVideoClose = "onRewardVideoClose";
}  // namespace kivo_host
