#pragma once

#include <memory>
#include <string>

#include "game/core/KivoLayoutTypes.h"

namespace engine {
class Node;
}

// Makes a skeletal-animation view placed and scaled with the layout vocabulary (ALIGNTYPE,
// SCALETYPE); the animation's origin is its centre.
class KivoDragonBonesManager {
public:
    static KivoDragonBonesManager* getInstance();

    std::shared_ptr<engine::Node> getActionNodeFromDragonBones(const std::string& skeleton,
                                                               const std::string& atlas, ALIGNTYPE align,
                                                               SCALETYPE scale, int times);
};
