#pragma once

#include <memory>
#include <string>

#include "game/core/KivoDropTypes.h"
#include "game/ui/KivoBaseView.h"

namespace engine {
class MotionStreak;
class Sprite;
}  // namespace engine

// The drag gesture: a copy of a node's picture follows the finger on the effect layer, optionally
// with a trail, and at the end is consumed or flies back in 0.3 s.
class KivoDropView : public KivoBaseView {
public:
    KIVO_CREATE_FUNC(KivoDropView)

    static constexpr const char* kDropViewName = "drop_view";
    static constexpr const char* kShadowName = "yingzi";

    // Starts a drag of the drop node (set before with setDropNode).
    void onDropBegin(engine::Touch* touch, const std::string& fileName, bool visible, bool streak);
    void onDropMove(engine::Touch* touch);
    void onDropEnd(engine::Touch* touch);
    // Flies the picture back to the drop node, then shows (DROP_NODE_SHOW) or hides it.
    void onRemoveDropView(DROP_NODE_VISIBLE visible);

    virtual void onDropEndCallBack(engine::Touch* touch);
    virtual engine::Node* getDropNode() const;
    virtual void setDropNode(engine::Node* node);
    virtual engine::Sprite* getDropingView() const;
    virtual void setDropingView(engine::Sprite* sprite);

    // Shows or hides every shadow sibling ("yingzi" with the same tag) of the node.
    static void setShadowsVisible(engine::Node* node, bool visible);

private:
    std::weak_ptr<engine::Node> m_streak;
    std::weak_ptr<engine::Node> m_dropNode;
    std::weak_ptr<engine::Node> m_dropingView;
};
