#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace engine {

// A full-window container node, anchored at the lower-left corner.
class Layer : public Node {
public:
    static std::shared_ptr<Layer> create();
    bool init() override;
    const char* getTypeName() const override { return "Layer"; }
};

}  // namespace engine
