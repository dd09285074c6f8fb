#pragma once

#include "game/ui/KivoUIView.h"

// A turning wait picture at the window centre while the host plays a rewarded video. Takes every
// touch; the lock manager removes it when the video closes.
class VideoLoadingView : public KivoUIView {
public:
    KIVO_CREATE_FUNC(VideoLoadingView)

    static constexpr const char* kPicture = "ministore/video_loading.png";

    void onRun() override;
    bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
};
