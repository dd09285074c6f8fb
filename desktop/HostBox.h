#pragma once

#include <memory>

#include "engine/scene/Node.h"

namespace desktop {

// A filled rectangle of the node's content size in its displayed colour and opacity; the host draws
// its strips, panels and buttons with it.
class HostBox : public engine::Node {
public:
    static std::shared_ptr<HostBox> create(const engine::Size& size, const engine::Color3B& color,
                                           uint8_t opacity = 255);
    const char* getTypeName() const override { return "HostBox"; }

protected:
    void draw(engine::Renderer& renderer, const engine::AffineTransform& toWorld) override;
};

}  // namespace desktop
