#pragma once

#include <functional>
#include <memory>

namespace engine {

class Event;

// Keyboard listener; key codes are the engine's (kKeyBack = 6 is the device back key).
class KeyboardListener {
public:
    static constexpr int kKeyBack = 6;
    static std::shared_ptr<KeyboardListener> create() { return std::make_shared<KeyboardListener>(); }

    std::function<void(int keyCode, Event*)> onKeyPressed;
    std::function<void(int keyCode, Event*)> onKeyReleased;
};

}  // namespace engine
