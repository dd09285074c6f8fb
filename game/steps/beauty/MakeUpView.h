#pragma once

#include "game/steps/beauty/SaveFaceView.h"

// The makeup step's character view.
class MakeUpView : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(MakeUpView)
};
