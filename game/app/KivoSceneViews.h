#pragma once

#include <memory>

#include "game/core/KivoScene.h"

namespace engine {
class Node;
}

// The view that a CURRENTSCENE value builds, or null for values without a screen.
std::shared_ptr<engine::Node> createSceneView(CURRENTSCENE scene);
