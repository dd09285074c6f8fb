#pragma once

#include "game/ui/KivoDropView.h"

// The base of the character views: applies chosen items to the girl and carries the made-up face.
class SaveFaceView : public KivoDropView {
public:
    KIVO_CREATE_FUNC(SaveFaceView)

    // Renders the made-up face into a new snapshot kept in KivoData.
    virtual void onSaveFace();
};
