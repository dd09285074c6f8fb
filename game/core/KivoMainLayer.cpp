/*
 * Keeps the current view as a child and watches it through a weak pointer, so the getter can tell
 * when the view has gone.
 */
#include "game/core/KivoMainLayer.h"

#include "game/core/KivoSingleton.h"

KivoMainLayer* KivoMainLayer::getInstance() { return kivoSingleton<KivoMainLayer>(); }

void KivoMainLayer::addUINode(const std::shared_ptr<engine::Node>& node) {
    if (!node) return;
    addChild(node);
    m_uiNode = node;
}

engine::Node* KivoMainLayer::getUINode() const {
    std::shared_ptr<engine::Node> node = m_uiNode.lock();
    // Emptying the layer on a switch forgets the view.
    return node && node->getParent() == this ? node.get() : nullptr;
}

// This only records the node; until it is a child of this layer, the getter returns null.
void KivoMainLayer::setUINode(engine::Node* node) {
    m_uiNode = node ? node->weak_from_this() : std::weak_ptr<engine::Node>{};
}
