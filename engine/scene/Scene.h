#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// The root of a running scene graph: covers the window, anchored at the lower-left corner.
class Scene : public Node {
public:
    static std::shared_ptr<Scene> create();
    bool init() override;
    const char* getTypeName() const override { return "Scene"; }
};

}  // namespace engine
