#pragma once

#include "engine/scene/Layer.h"

// The bottom root layer; owns the back-key listener.
class KivoBgLayer : public engine::Layer {
public:
    static KivoBgLayer* getInstance();
    bool init() override;

    // The back key: the first press of a run opens the host's panel, every later one its exit dialog.
    void onBackKey();
};
