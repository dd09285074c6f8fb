#pragma once

#include "engine/scene/Sprite.h"

// The badge of a locked item, named "lock_ad_buy": an empty sprite holding the picture "lock", the
// video picture while a rewarded video is ready and the coin picture otherwise. While on screen it
// is in the lock manager's badge list.
class LockView : public engine::Sprite {
public:
    static std::shared_ptr<LockView> create() { return engine::makeNode<LockView>(); }

    static constexpr const char* kPictureName = "lock";
    static constexpr const char* kVideoPicture = "lock_ad.png";
    static constexpr const char* kCoinPicture = "lock_coin.png";

    void onEnter() override;
    void onExit() override;

    void addLockPng();
    // Shows the picture for the current video availability.
    void changeLockPng();
};
