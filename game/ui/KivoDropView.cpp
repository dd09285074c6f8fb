/*
 * Runs a drag from touch to landing. Starting it puts a copy of the picture on the effect layer,
 * moves keep the copy and its optional trail under the finger, and the end sends the copy to the
 * node's place, where a callback removes it and settles whether the node shows. The node, copy and
 * trail are held by weak references, so each step checks that they still exist. The drop node must
 * be set before the drag starts.
 */
#include "game/ui/KivoDropView.h"

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/input/Touch.h"
#include "engine/scene/MotionStreak.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"

namespace {
constexpr int kDropViewZOrder = 100;
constexpr float kFlyBackSeconds = 0.3f;
}  // namespace

// The temporary lock ends with the call, so the result is borrowed: it is null once the node is
// gone and should not be stored.
engine::Node* KivoDropView::getDropNode() const { return m_dropNode.lock().get(); }

void KivoDropView::setDropNode(engine::Node* node) {
    m_dropNode = node ? node->weak_from_this() : std::weak_ptr<engine::Node>{};
}

engine::Sprite* KivoDropView::getDropingView() const {
    // The cast holds because the setter, the only place that stores a node here, accepts nothing
    // but a sprite.
    return static_cast<engine::Sprite*>(m_dropingView.lock().get());
}

void KivoDropView::setDropingView(engine::Sprite* sprite) {
    m_dropingView = sprite ? sprite->weak_from_this() : std::weak_ptr<engine::Node>{};
}

void KivoDropView::setShadowsVisible(engine::Node* node, bool visible) {
    if (!node || !node->getParent()) return;
    for (const auto& sibling : node->getParent()->getChildren()) {
        // The tag pairs a shadow with its node, so shadows of other nodes under the same parent
        // are left alone.
        if (sibling.get() != node && sibling->getName() == kShadowName &&
            sibling->getTag() == node->getTag()) {
            sibling->setVisible(visible);
        }
    }
}

void KivoDropView::onDropBegin(engine::Touch* touch, const std::string& fileName, bool visible, bool streak) {
    engine::Node* dropNode = getDropNode();
    if (dropNode) {
        dropNode->setVisible(visible);
        // A node that stays visible during the drag keeps its shadows as they are.
        if (!visible) setShadowsVisible(dropNode, false);
    }

    std::shared_ptr<engine::Sprite> picture;
    // A given file name wins; otherwise the copy shares the node's own texture, which works only
    // when the node is a sprite.
    if (!fileName.empty()) {
        picture = engine::Sprite::create(fileName);
    } else if (auto* sprite = dynamic_cast<engine::Sprite*>(dropNode)) {
        picture = engine::Sprite::createWithTexture(sprite->getTexture());
    }
    if (!picture) return;

    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    float smallScale = KivoScreenManager::getInstance()->getScreenSmallScale();
    effects->addChild(picture, kDropViewZOrder, kDropViewName);
    picture->setScale(smallScale);
    // Touch locations are in screen space, while the copy's position is relative to the effect
    // layer.
    picture->setPosition(effects->convertToNodeSpace(touch->getLocation()));
    setDropingView(picture.get());

    // A trail left from an earlier drag is removed first, so there is at most one per view.
    if (auto old = m_streak.lock()) old->removeFromParent();
    m_streak.reset();
    if (streak) {
        auto trail = engine::MotionStreak::create(1.0f, 1.0f, 10.0f * smallScale, engine::Color3B::WHITE,
                                                  "common/streak.png");
        if (trail) {
            trail->setPosition(picture->getPosition());
            effects->addChild(trail);
            m_streak = trail;
        }
    }
}

void KivoDropView::onDropMove(engine::Touch* touch) {
    engine::Sprite* picture = getDropingView();
    if (!picture) return;
    if (engine::Node* parent = picture->getParent())
        picture->setPosition(parent->convertToNodeSpace(touch->getLocation()));
    if (auto trail = m_streak.lock()) trail->setPosition(picture->getPosition());
}

void KivoDropView::onDropEnd(engine::Touch* touch) {
    // The callback is virtual, so a subclass can decide here what the drop means; by default the
    // picture flies back. The trail is removed right after it and does not follow the flight.
    onDropEndCallBack(touch);
    if (auto trail = m_streak.lock()) trail->removeFromParent();
    m_streak.reset();
}

void KivoDropView::onDropEndCallBack(engine::Touch*) { onRemoveDropView(DROP_NODE_SHOW); }

void KivoDropView::onRemoveDropView(DROP_NODE_VISIBLE visible) {
    engine::Sprite* picture = getDropingView();
    if (!picture) return;
    // With no drop node to return to, the target is the current position: the picture rests for
    // 0.3 s and is then removed.
    engine::Vec2 target = picture->getPosition();
    if (engine::Node* dropNode = getDropNode(); dropNode && dropNode->getParent() && picture->getParent()) {
        // The node and the picture have different parents, so the position goes through world
        // space from one to the other.
        engine::Vec2 world = dropNode->getParent()->convertToWorldSpace(dropNode->getPosition());
        target = picture->getParent()->convertToNodeSpace(world);
    }
    // The flight belongs to the picture, so it ends with it if a switch clears the effect layer; the
    // view is reached through a weak reference for the same reason.
    std::weak_ptr<engine::Node> self = weak_from_this();
    // The action runs on the picture, so a shared pointer in its callback would make the picture
    // hold itself.
    std::weak_ptr<engine::Node> weakPicture = picture->weak_from_this();
    picture->runAction(engine::Sequence::create({
        engine::MoveTo::create(kFlyBackSeconds, target),
        engine::CallFunc::create([self, weakPicture, visible] {
            auto view = std::static_pointer_cast<KivoDropView>(self.lock());
            // The picture is removed before the view is checked, so it does not linger on the
            // effect layer when the view has gone.
            if (auto p = weakPicture.lock()) p->removeFromParent();
            if (!view) return;
            view->m_dropingView.reset();
            if (engine::Node* dropNode = view->getDropNode()) {
                if (visible == DROP_NODE_SHOW) {
                    dropNode->setVisible(true);
                    setShadowsVisible(dropNode, true);
                } else {
                    dropNode->setVisible(false);
                }
            }
            // Clearing the node ends the drag; the next one must set it again.
            view->setDropNode(nullptr);
        }),
    }));
}
