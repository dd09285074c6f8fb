#pragma once

#include <memory>

#include "engine/scene/Layer.h"

namespace engine {
class KeyboardListener;
}

// The bottom root layer; owns the back-key listener.
class KivoBgLayer : public engine::Layer {
public:
    static KivoBgLayer* getInstance();
    void onEnter() override;
    void onExit() override;

    // The back key: the first press of a run opens the host's panel, every later one its exit dialog.
    void onBackKey();

private:
    std::shared_ptr<engine::KeyboardListener> m_keyListener;
};
