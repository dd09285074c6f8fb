/*
 * Draws twinkling stars, particles and pointers that hint at what to touch. A pointer is a child
 * with a fixed name, by which its remove method finds it again. Target nodes are turned into world
 * positions first and then into this layer's space. A timer runs while the layer is in the scene
 * and adds stars whenever the star flag is set.
 */
#include "game/fx/KivoEffectLayer.h"

#include <vector>

#include "engine/action/ActionComposite.h"
#include "engine/action/ActionInstant.h"
#include "engine/action/ActionInterval.h"
#include "engine/action/Animation.h"
#include "engine/app/App.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoScreenManager.h"
#include "game/core/KivoSingleton.h"

using namespace engine;

namespace {
constexpr int kPointerZOrder = 101;
constexpr int kStarsPerTick = 5;

float smallScale() { return KivoScreenManager::getInstance()->getScreenSmallScale(); }

// The offset from the resting place at which a bob starts; an unlisted value gives no movement.
Vec2 moveOffset(HEADMOVE move) {
    switch (move) {
        case HEAD_MOVE_DOWN: return {0, -30};
        case HEAD_MOVE_UP: return {0, 30};
        case HEAD_MOVE_DOWN_RIGHT: return {30, -30};
        case HEAD_MOVE_UP_RIGHT: return {30, 30};
        case HEAD_MOVE_DOWN_LEFT: return {-30, -30};
        case HEAD_MOVE_UP_LEFT: return {-30, 30};
        default: return {0, 0};
    }
}
}  // namespace

KivoEffectLayer* KivoEffectLayer::getInstance() { return kivoSingleton<KivoEffectLayer>(); }

Vec2 KivoEffectLayer::worldPositionOf(const Node* node) {
    if (!node) return {};
    // A node's position is in its parent's space, so the parent converts it; the result is where
    // the node's anchor sits, not its corner or centre.
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

bool KivoEffectLayer::init() {
    if (!Layer::init()) return false;
    auto listener = TouchListener::create();
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [this](Touch* t, Event* e) { return onTouchBegan(t, e); };
    setTouchListener(std::move(listener), kTouchPriority);
    return true;
}

void KivoEffectLayer::onEnter() {
    schedule([this](float dt) { update(dt); }, kUpdateKey, 0.1f);
    Layer::onEnter();
}

void KivoEffectLayer::onExit() {
    unschedule(kUpdateKey);
    Layer::onExit();
}

// The listener swallows what it claims, so while a child named drop_view is present, lower
// listeners get no touch; without it touches pass through.
bool KivoEffectLayer::onTouchBegan(Touch*, Event*) { return getChildByName("drop_view") != nullptr; }

void KivoEffectLayer::update(float) {
    if (getIsScreenStar()) addScreenStar();
}

void KivoEffectLayer::addScreenStar() {
    Size window = getApp()->getWindowSize();
    long width = static_cast<long>(window.width);
    long height = static_cast<long>(window.height);
    float bigScale = KivoScreenManager::getInstance()->getScreenBigScale();
    // Five stars per tick at ten ticks a second, each living 0.3 + 0.5 + 0.3 = 1.1 s, keep about
    // 55 alive at once.
    for (int i = 0; i < kStarsPerTick; ++i) {
        auto star = Sprite::create("xingxing.png");
        if (!star) return;
        float x = static_cast<float>(getApp()->random().next(width));
        float y = static_cast<float>(getApp()->random().next(height));
        star->setPosition(x, y);
        star->setScale(0.0f);
        // A draw of 4 at a big scale of 2.0 grows the star to 0.8; a draw of 0 leaves it
        // invisible.
        float target = static_cast<float>(getApp()->random().next(10)) / 10.0f * bigScale;
        star->runAction(Sequence::create({
            ScaleTo::create(0.3f, target),
            RotateTo::create(0.5f, 20.0f),
            FadeTo::create(0.3f, 0),
            RemoveSelf::create(),
        }));
        addChild(star);
    }
}

void KivoEffectLayer::addParticle(const std::string& fileName, const Vec2& point) {
    auto particle = ParticleSystem::create(fileName);
    if (!particle) return;
    particle->setPosition(convertToNodeSpace(point));
    particle->setScale(smallScale());
    addChild(particle);
}

void KivoEffectLayer::addParticle(const std::string& fileName, Node* node) {
    if (!node) return;
    addParticle(fileName, worldPositionOf(node));
}

void KivoEffectLayer::addClickHead(Node* node, HEADPOSITION position) {
    // Clearing first keeps a single click head, and a null node therefore just takes the old one
    // away.
    removeClickHead();
    if (!node) return;
    auto head = Sprite::create("tishi1_gongju.png");
    if (!head) return;
    addChild(head, kPointerZOrder, kClickHead);
    head->setScale(smallScale());
    head->setAnchorPoint({0.25f, 0.7f});

    Vec2 p = convertToNodeSpace(worldPositionOf(node));
    Size size = node->getContentSize();
    Vec2 anchor = node->getAnchorPoint();
    // Content size is in the node's own units, so the offsets below are multiplied by the scales
    // of the node and its ancestors.
    float sx = KivoScreenManager::getScreenNodeScaleX(node);
    float sy = KivoScreenManager::getScreenNodeScaleY(node);
    if (position == HEAD_RIGHT) {
        // Goes from the anchor to the right edge: width 100, anchor 0.5 and scale 2 move it by
        // 100. The height stays at the anchor.
        p.x += (size.width - size.width * anchor.x) * sx;
    } else if (position == HEAD_CENTER) {
        p.x += (size.width / 2 - size.width * anchor.x) * sx;
        p.y += (size.height / 2 - size.height * anchor.y) * sy;
    }
    head->setPosition(p);

    auto animation = Animation::create({"tishi1_gongju.png", "tishi2_gongju.png"}, 0.3f, 1);
    animation->setRestoreOriginalFrame(true);
    head->runAction(RepeatForever::create(Animate::create(animation)));
}

void KivoEffectLayer::removeClickHead() { removeChildByName(kClickHead, true); }

void KivoEffectLayer::addMoveHead(const Vec2& from, const Vec2& to) {
    removeMoveHead();
    auto head = Sprite::create("head.png");
    if (!head) return;
    head->setAnchorPoint({0.2f, 1.0f});
    head->setScale(smallScale());
    // Both ends are fixed here, so a target that moves later is not followed.
    Vec2 start = convertToNodeSpace(from);
    Vec2 end = convertToNodeSpace(to);
    head->setPosition(start);
    addChild(head, kPointerZOrder, kMoveHead);
    // The 0.01 s return is too quick to notice, so the head seems to glide one way again and
    // again.
    head->runAction(RepeatForever::create(Sequence::create({
        MoveTo::create(1.0f, end),
        MoveTo::create(0.01f, start),
    })));
}

void KivoEffectLayer::addMoveHead(Node* node, const Vec2& to) {
    // A null node leaves an existing move head in place, since the removal happens in the overload
    // called here.
    if (node) addMoveHead(worldPositionOf(node), to);
}

void KivoEffectLayer::addMoveHead(Node* from, Node* to) {
    if (from && to) addMoveHead(worldPositionOf(from), worldPositionOf(to));
}

void KivoEffectLayer::addMoveHead(Node* node) {
    if (!node) return;
    Vec2 from = worldPositionOf(node);
    // With no target given, it glides right by a third of the window: 300 in a window 900 wide.
    addMoveHead(from, Vec2{from.x + getApp()->getWindowSize().width / 3, from.y});
}

void KivoEffectLayer::removeMoveHead() { removeChildByName(kMoveHead, true); }

void KivoEffectLayer::addCricleHead(Node* node) {
    if (!node) return;
    auto head = Sprite::create("head.png");
    if (!head) return;
    head->setName(kCircleHead);
    head->setAnchorPoint({0.2f, 1.0f});
    head->setScale(smallScale());
    Vec2 p = convertToNodeSpace(worldPositionOf(node));
    head->setPosition(p.x + 50, p.y);
    addChild(head);
    // The jump left arcs upward and the one back arcs downward, which together trace a loop; it
    // ends where it began, so the repeat is seamless.
    head->runAction(RepeatForever::create(Sequence::create({
        JumpTo::create(0.5f, Vec2{p.x - 50, p.y}, 50.0f, 1),
        JumpTo::create(0.5f, Vec2{p.x + 50, p.y}, -50.0f, 1),
    })));
}

void KivoEffectLayer::removeCricleHead() { removeChildByName(kCircleHead, true); }

void KivoEffectLayer::addInstructHead(Node* node, HEADPOSITION position, HEADMOVE move, bool offset) {
    removeInstructHead();
    if (!node) return;
    auto arrow = Sprite::create("jiantou.png");
    if (!arrow) return;
    arrow->setName(kInstructHead);
    arrow->setScale(smallScale() * 0.5f);
    addChild(arrow, kPointerZOrder);

    Vec2 p = convertToNodeSpace(worldPositionOf(node));
    Size size = node->getContentSize();
    // The sides are measured from the node's anchor, so they meet the picture's edges when the
    // anchor is in the middle. A width of 200 at scale 0.5 gives 50.
    float halfW = size.width * KivoScreenManager::getScreenNodeScaleX(node) / 2;
    float halfH = size.height * KivoScreenManager::getScreenNodeScaleY(node) / 2;
    bool placed = true;
    Vec2 rest;
    float rotation = 0.0f;
    switch (position) {
        case HEAD_TOP_LEFT:
            rest = {p.x - halfW, p.y + halfH};
            rotation = -40;
            break;
        case HEAD_BOTTOM_LEFT:
            rest = {p.x - halfW, p.y - halfH};
            rotation = -140;
            break;
        case HEAD_TOP_RIGHT:
            rest = {p.x + halfW, p.y + halfH};
            rotation = 40;
            break;
        case HEAD_BOTTOM_RIGHT:
            rest = {p.x + halfW, p.y - halfH};
            rotation = 140;
            break;
        case HEAD_CENTER: rest = p; break;
        case HEAD_TOP:
            arrow->setAnchorPoint({0.5f, 0.0f});
            rest = {p.x, p.y + halfH};
            break;
        case HEAD_BOTTOM:
            rest = {p.x, p.y - halfH};
            rotation = 180;
            break;
        default: placed = false; break;
    }
    if (placed && position == HEAD_TOP_LEFT && offset) {
        // Shifts the arrow outward by half its own scaled size; `offset` has no effect at other
        // positions.
        Size own = arrow->getContentSize();
        rest.x -= own.width * arrow->getScaleX() / 2;
        rest.y += own.height * arrow->getScaleY() / 2;
    }
    arrow->setPosition(rest);
    arrow->setRotation(rotation);
    // For rest (100, 200), HEAD_MOVE_UP starts the arrow at (100, 230); it slides down for 1 s,
    // then jumps up again.
    Vec2 bob = rest + moveOffset(move);
    arrow->runAction(RepeatForever::create(Sequence::create({
        Place::create(bob),
        MoveTo::create(1.0f, rest),
    })));
}

void KivoEffectLayer::removeInstructHead() { removeChildByName(kInstructHead, true); }
