#pragma once

#include <functional>

namespace engine {
class Node;
}

// The standard pulses and particle celebrations.
class KivoEffectManager {
public:
    static KivoEffectManager* getInstance();

    // Swells the node to 1.2 x its scale and back (0.2 s each); `done` runs after 0.4 s.
    void playBigToSmall(engine::Node* node, std::function<void()> done = {});
    // A confetti burst and a chime at the node: an item was put on the girl.
    void addDressUpPar(engine::Node* node);
    // A bigger burst and a chime: a care task was finished.
    void addFinishedPar(engine::Node* node);
};
