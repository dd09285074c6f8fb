/*
 * Implements a tree of nodes in which a parent owns its children and each child points back with a
 * raw pointer. Adding and removing keep the child list, the back pointers and the cached drawing
 * order in step, and pass enter and exit down the subtree. Drawing walks that cached order,
 * combining transforms, opacity and colour from the root down. Actions, timers and input go to the
 * services of the App the node was made in, and those calls do nothing without it. Callbacks may
 * change the tree in mid-walk, so the enter, exit and cleanup loops run over copies, while drawing
 * holds its order until the walk ends.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <cassert>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/time/Scheduler.h"

namespace engine {
namespace {
uint64_t g_nextArrival = 1;

// Treats 255 as 1.0 and rounds to nearest: 100 * 130 is 13000, which gives 51 where plain division
// would give 50. A factor of 255 leaves the other value unchanged.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
Color3B multiply(const Color3B& a, const Color3B& b) {
    return {multiply(a.r, b.r), multiply(a.g, b.g), multiply(a.b, b.b)};
}

// Children come in arrival order, so a stable sort on z alone breaks ties by arrival.
std::vector<std::shared_ptr<Node>> sortedForDrawing(std::vector<std::shared_ptr<Node>> children) {
    // Sorts the by-value copy, so the caller's list keeps its arrival order. Children added with z
    // 1, 0, 1 come out as second, first, third.
    std::stable_sort(children.begin(), children.end(),
                     [](const auto& a, const auto& b) { return a->getLocalZOrder() < b->getLocalZOrder(); });
    return children;
}
}  // namespace

std::shared_ptr<Node> Node::create() { return makeNode<Node>(); }

// Holds the handle rather than the App itself, so getApp can answer null after the App has gone.
Node::Node() : m_app(App::currentHandle()) {}

App* Node::getApp() const { return m_app ? m_app->get() : nullptr; }

Node::~Node() {
    // Children outlive nothing: detach them so that they never see a dangling parent.
    for (auto& child : m_children) child->m_parent = nullptr;
    // The services were given this node as a raw pointer, so what they keep for it must go before
    // its memory does. Children are only detached, not cleaned up, since another owner may still
    // hold them.
    if (App* app = getApp()) {
        app->actionManager().removeAllActionsFromTarget(this);
        app->scheduler().unscheduleAllForTarget(this);
        app->touchDispatcher().removeListenersForNode(this);
        dropOwnListeners();  // a fixed-priority one is not tied to the node in the dispatcher
    }
}

bool Node::init() { return true; }

// The cached order belongs to the parent, so the parent is told; setting the same value again
// costs no new sort.
void Node::setLocalZOrder(int z) {
    if (z == m_localZOrder) return;
    m_localZOrder = z;
    if (m_parent) m_parent->invalidateDrawOrder();
}

// Marking this node alone is enough: descendants cache only their transform to the parent, and
// world transforms are multiplied afresh on each request.
void Node::setPosition(const Vec2& position) {
    m_position = position;
    markTransformDirty();
}

void Node::setAnchorPoint(const Vec2& anchor) {
    m_anchorPoint = anchor;
    markTransformDirty();
}

// An anchor of (0.5, 0.5) on a 100 by 40 node gives (50, 20).
Vec2 Node::getAnchorPointInPoints() const {
    return {m_anchorPoint.x * m_contentSize.width, m_anchorPoint.y * m_contentSize.height};
}

// This and the single-axis setters below go through the two-argument overload, so a subclass
// overriding that one also sees their changes.
void Node::setScale(float scale) { setScale(scale, scale); }

void Node::setScale(float sx, float sy) {
    m_scaleX = sx;
    m_scaleY = sy;
    markTransformDirty();
}

void Node::setScaleX(float sx) { setScale(sx, m_scaleY); }
void Node::setScaleY(float sy) { setScale(m_scaleX, sy); }

void Node::setRotation(float degrees) {
    m_rotation = degrees;
    markTransformDirty();
}

// The anchor offset in points depends on the size, so a resize changes the transform too.
void Node::setContentSize(const Size& size) {
    m_contentSize = size;
    markTransformDirty();
}

AffineTransform Node::getNodeToParentTransform() const {
    if (m_transformDirty) {
        // parent <- translate(position) <- rotate <- scale <- translate(-anchor in points)
        Vec2 anchor = getAnchorPointInPoints();
        // The right-most factor acts first on a point. With position (100, 50), size 20 by 10, a
        // centre anchor and scale 2, the content origin goes to (-10, -5), then (-20, -10), then
        // (80, 40), and the anchor lands exactly on the position. Steps that would be the identity
        // are left out.
        AffineTransform t = AffineTransform::translation(m_position.x, m_position.y);
        if (m_rotation != 0.0f) t = t * AffineTransform::rotationClockwise(m_rotation);
        if (m_scaleX != 1.0f || m_scaleY != 1.0f) t = t * AffineTransform::scaling(m_scaleX, m_scaleY);
        if (anchor.x != 0.0f || anchor.y != 0.0f) t = t * AffineTransform::translation(-anchor.x, -anchor.y);
        m_transform = t;
        m_transformDirty = false;
    }
    return m_transform;
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    // Each ancestor multiplies from the left, so it acts after everything below it. The cost grows
    // with the depth of the node.
    for (const Node* p = m_parent; p; p = p->m_parent) t = p->getNodeToParentTransform() * t;
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    return getWorldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    return getNodeToWorldTransform().apply(nodePoint);
}

// For a rotated node the box is larger than the content: a 10 by 10 square turned by 45 degrees
// gives sides of about 14.1.
Rect Node::getWorldBox() const {
    return getNodeToWorldTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

Rect Node::getBoundingBox() const {
    return getNodeToParentTransform().applyToRect({0, 0, m_contentSize.width, m_contentSize.height});
}

void Node::addChild(const std::shared_ptr<Node>& child) {
    // Keeps the z-order the child already has, so one set before adding still counts.
    if (child) addChild(child, child->m_localZOrder);
}

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder) { insertChild(child, localZOrder); }

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder, int tag) {
    // Checked before the tag is written, so a child refused here keeps its old tag. insertChild
    // checks again for the overload that calls it directly.
    if (!child || !canAdopt(*child)) return;
    child->m_tag = tag;
    insertChild(child, localZOrder);
}

void Node::addChild(const std::shared_ptr<Node>& child, int localZOrder, const std::string& name) {
    if (!child || !canAdopt(*child)) return;
    child->m_name = name;
    insertChild(child, localZOrder);
}

bool Node::canAdopt(const Node& child) const {
    // Compares handles, not Apps: two nodes that both have no handle match and may be joined.
    if (child.m_app == m_app) return true;
    // The null test must come first, as the next one calls through the handle.
    const char* why = !child.m_app          ? "it was made outside any run of the engine"
                      : !child.m_app->get() ? "the run it was made in has ended"
                                            : "it was made in another run of the engine";
    logError("cannot add node \"", child.m_name, "\" to \"", m_name, "\": ", why);
    return false;
}

void Node::insertChild(const std::shared_ptr<Node>& child, int localZOrder) {
    if (!child || !canAdopt(*child)) return;
    assert(child->m_parent == nullptr && "a node can have only one parent");
    assert(child.get() != this);
    // Where assertions are compiled out, a child that already has a parent stays where it is and
    // the call does nothing.
    if (child->m_parent) return;
    child->m_localZOrder = localZOrder;
    child->m_orderOfArrival = g_nextArrival++;
    child->m_parent = this;
    m_children.push_back(child);
    invalidateDrawOrder();
    // Comes last, so the child's onEnter already finds its parent and its place in the list. Under
    // a node that is not running, the child waits for this node's own onEnter.
    if (m_running) child->onEnter();
}

void Node::removeChild(Node* child, bool cleanup) {
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i].get() == child) {
            detachChild(i, cleanup);
            return;
        }
    }
}

void Node::removeChildByName(std::string_view name, bool cleanup) {
    if (Node* child = getChildByName(name)) removeChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) removeChild(child, cleanup);
}

void Node::detachChild(size_t index, bool cleanup) {
    // Keep the child alive until it has fully left: its exit and cleanup may drop the last owner.
    std::shared_ptr<Node> child = m_children[index];
    // Leaves the list before the exit callbacks run, so a lookup from inside them no longer finds
    // the child. Those callbacks may change m_children, so index must not be used after this
    // point.
    m_children.erase(m_children.begin() + static_cast<std::ptrdiff_t>(index));
    invalidateDrawOrder();
    if (child->m_running) child->onExit();
    if (cleanup) child->cleanup();
    // Cleared last, so that onExit and cleanup can still reach the parent.
    child->m_parent = nullptr;
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    std::vector<std::shared_ptr<Node>> children;
    // Empties the member before any callback runs: a child added by an onExit goes into the fresh
    // list and is not removed by this loop.
    children.swap(m_children);
    invalidateDrawOrder();
    for (auto& child : children) {
        if (child->m_running) child->onExit();
        if (cleanup) child->cleanup();
        child->m_parent = nullptr;
    }
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    // The parent may hold the last owner, so this node may already be destroyed when the call
    // returns; touch no member after it.
    if (m_parent) m_parent->removeChild(this, cleanup);
}

Node* Node::getChildByName(std::string_view name) const {
    for (const auto& child : m_children) {
        if (child->m_name == name) return child.get();
    }
    return nullptr;
}

Node* Node::getChildByTag(int tag) const {
    for (const auto& child : m_children) {
        if (child->m_tag == tag) return child.get();
    }
    return nullptr;
}

void Node::invalidateDrawOrder() {
    m_drawOrderDirty = true;
    // Outside a walk the stale order is let go at once, so that it keeps no removed child alive.
    if (m_drawOrderWalks == 0) m_drawOrder.clear();
}

const std::vector<std::shared_ptr<Node>>& Node::drawOrder() {
    // A walk under way holds a reference to m_drawOrder, so rebuilding now would change the list
    // beneath it. A nested walk therefore gets the same old order, and the rebuild waits for the
    // first request after the last walk.
    if (m_drawOrderDirty && m_drawOrderWalks == 0) {
        m_drawOrder = sortedForDrawing(m_children);
        m_drawOrderDirty = false;
    }
    return m_drawOrder;
}

void Node::endDrawOrderWalk() {
    // Only the outermost walk lets go: with two nested walks the count goes from 2 to 1 and the
    // list stays, then from 1 to 0 and a stale list is cleared.
    if (--m_drawOrderWalks == 0 && m_drawOrderDirty) m_drawOrder.clear();
}

std::vector<Node*> Node::getSortedChildren() const {
    std::vector<Node*> out;
    out.reserve(m_children.size());
    // Being const, this cannot refresh the cache, so it sorts a temporary copy while the cache is
    // stale. The raw pointers outlive that copy because m_children still owns the nodes.
    if (m_drawOrderDirty) {
        for (const auto& child : sortedForDrawing(m_children)) out.push_back(child.get());
    } else {
        for (const auto& child : m_drawOrder) out.push_back(child.get());
    }
    return out;
}

void Node::onEnter() {
    // Set before anything else, so that a child added or a listener set during the calls below is
    // entered or registered at once by insertChild or the setter.
    m_running = true;
    // Before the children's, so that among equal fixed priorities a parent is asked before its children.
    registerOwnTouchListener();
    registerOwnKeyboardListener();
    // Children may be added or removed by an onEnter below; iterate over a snapshot.
    auto children = m_children;
    for (auto& child : children) {
        // Skips a child that a sibling's onEnter removed, or one already entered. Children added
        // meanwhile are missing from the snapshot but were entered by insertChild.
        if (child->m_parent == this && !child->m_running) child->onEnter();
    }
}

// Runs in the reverse order of onEnter: the children leave first, while this node still counts as
// running. Actions and timers stay registered, held back by isEffectivelyPaused; cleanup is what
// drops them.
void Node::onExit() {
    auto children = m_children;
    for (auto& child : children) {
        if (child->m_parent == this && child->m_running) child->onExit();
    }
    dropOwnListeners();
    m_running = false;
}

void Node::setTouchListener(std::shared_ptr<TouchListener> listener, int priority) {
    assert((priority == kSceneGraphPriority || listener) && "a priority without a listener");
    // The old listener is unregistered by its address, so this must precede the assignment, which
    // may release its last owner. While the node is not running nothing is registered, and onEnter
    // will do it.
    if (m_running && m_touchListener) {
        if (App* app = getApp()) app->touchDispatcher().removeListener(m_touchListener.get());
    }
    m_touchListener = std::move(listener);
    m_touchPriority = priority;
    if (m_running) registerOwnTouchListener();
}

void Node::setKeyboardListener(std::shared_ptr<KeyboardListener> listener) {
    if (m_running && m_keyListener) {
        if (App* app = getApp()) app->touchDispatcher().removeKeyboardListener(m_keyListener.get());
    }
    m_keyListener = std::move(listener);
    if (m_running) registerOwnKeyboardListener();
}

void Node::registerOwnTouchListener() {
    App* app = getApp();
    if (!app || !m_touchListener) return;
    TouchDispatcher& dispatcher = app->touchDispatcher();
    // Only the scene-graph form tells the dispatcher which node the listener belongs to.
    if (m_touchPriority == kSceneGraphPriority) {
        dispatcher.addListenerWithSceneGraphPriority(m_touchListener, this);
    } else {
        dispatcher.addListenerWithFixedPriority(m_touchListener, m_touchPriority);
    }
}

void Node::registerOwnKeyboardListener() {
    App* app = getApp();
    if (app && m_keyListener) app->touchDispatcher().addKeyboardListener(m_keyListener, this);
}

void Node::dropOwnListeners() {
    App* app = getApp();
    if (!app) return;
    // Removal by listener works for both kinds of priority. The members are kept, so the next
    // onEnter can register them again.
    if (m_touchListener) app->touchDispatcher().removeListener(m_touchListener.get());
    if (m_keyListener) app->touchDispatcher().removeKeyboardListener(m_keyListener.get());
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (App* app = getApp()) app->touchDispatcher().removeListenersForNode(this);
    // A child's cleanup may change the list; the copy keeps the loop valid and the children alive.
    auto children = m_children;
    for (auto& child : children) child->cleanup();
}

Action* Node::runAction(const std::shared_ptr<Action>& action) {
    App* app = getApp();
    if (!action || !app) return nullptr;
    app->actionManager().addAction(action, this);
    // The returned pointer owns nothing; it is valid only while something still holds the action.
    return action.get();
}

void Node::stopAllActions() {
    if (App* app = getApp()) app->actionManager().removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (App* app = getApp()) app->actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) {
    if (App* app = getApp()) app->actionManager().removeActionByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    App* app = getApp();
    return app ? app->actionManager().getActionByTag(tag, this) : nullptr;
}

size_t Node::getNumberOfRunningActions() const {
    App* app = getApp();
    return app ? app->actionManager().getNumberOfRunningActions(this) : 0;
}

void Node::schedule(std::function<void(float)> callback, const std::string& key, float interval,
                    unsigned repeat, float delay) {
    // Without an App the callback is discarded and nothing is reported.
    if (App* app = getApp())
        app->scheduler().schedule(std::move(callback), this, key, interval, repeat, delay);
}

void Node::scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay) {
    // Here repeat counts runs after the first, so 0 gives a single run.
    schedule(std::move(callback), key, 0.0f, 0, delay);
}

void Node::unschedule(const std::string& key) {
    if (App* app = getApp()) app->scheduler().unschedule(key, this);
}

bool Node::isScheduled(const std::string& key) const {
    App* app = getApp();
    return app && app->scheduler().isScheduled(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (App* app = getApp()) app->scheduler().unscheduleAllForTarget(this);
}

void Node::scheduleUpdate() {
    if (App* app = getApp()) app->scheduler().scheduleUpdate(this);
}

void Node::unscheduleUpdate() {
    if (App* app = getApp()) app->scheduler().unscheduleUpdate(this);
}

// Only a flag changes: nothing is taken out of the services, so resume has nothing to register
// again.
void Node::pause() { m_paused = true; }
void Node::resume() { m_paused = false; }

void Node::visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                 const Color3B& parentColor) {
    // Hides the whole subtree. The displayed opacity and colour then keep the values of the last
    // visit that got past this test.
    if (!m_visible) return;
    // Stored before draw runs, because draw implementations read them back through the getters.
    m_displayedOpacity = multiply(m_opacity, parentOpacity);
    m_displayedColor = multiply(m_color, parentColor);
    AffineTransform toWorld = parentToWorld * getNodeToParentTransform();
    // Without cascading, children start again from 255 and white, which also cuts off what came
    // from further up. Under a parent of opacity 128, a child of 200 shows at 200 without
    // cascading and at 100 with it.
    uint8_t childOpacity = m_cascadeOpacity ? m_displayedOpacity : 255;
    Color3B childColor = m_cascadeColor ? m_displayedColor : Color3B::WHITE;

    // A draw may add or remove children, even this node's: the walk holds the order it started with,
    // which keeps every child it visits alive, and skips a child that left on the way.
    const auto& children = drawOrder();
    // Raised before any child runs, so that a change made by a draw marks the order stale but
    // leaves the list in place.
    ++m_drawOrderWalks;
    size_t i = 0;
    // The index carries on into the second loop, so each entry is passed once. With z-orders -1, 0
    // and 2 the sequence is -1, this node, 0, 2.
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) {
        if (children[i]->m_parent == this) children[i]->visit(renderer, toWorld, childOpacity, childColor);
    }
    draw(renderer, toWorld);
    for (; i < children.size(); ++i) {
        if (children[i]->m_parent == this) children[i]->visit(renderer, toWorld, childOpacity, childColor);
    }
    endDrawOrderWalk();
}

// Follows the same sequence as visit but does not test visibility, so hidden nodes are included.
// Children with a negative z-order come before this node, and what is drawn on top comes later in
// the list.
void Node::collectInDrawOrder(std::vector<Node*>& out) {
    const auto& children = drawOrder();
    ++m_drawOrderWalks;
    size_t i = 0;
    for (; i < children.size() && children[i]->m_localZOrder < 0; ++i) children[i]->collectInDrawOrder(out);
    out.push_back(this);
    for (; i < children.size(); ++i) children[i]->collectInDrawOrder(out);
    endDrawOrderWalk();
}

}  // namespace engine
