#pragma once

#include <memory>

#include "engine/scene/Layer.h"

// The root layer that holds the current screen's view (the UI node).
class KivoMainLayer : public engine::Layer {
public:
    static KivoMainLayer* getInstance();

    // Adds the view and remembers it as the UI node; null does nothing.
    void addUINode(const std::shared_ptr<engine::Node>& node);
    // The view last added, or null once it left the layer.
    engine::Node* getUINode() const;
    void setUINode(engine::Node* node);

private:
    std::weak_ptr<engine::Node> m_uiNode;
};
