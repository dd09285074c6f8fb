#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Rect.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {

class Action;
class App;
class AppHandle;
class KeyboardListener;
class Renderer;
class TouchListener;

// A scene-graph node. Nodes are held by std::shared_ptr; a parent owns its children. Raw pointers
// handed out (getParent, getChildByName, ...) are non-owning and valid while the owner lives.
//
// Actions, timers and scene-graph touch listeners of a node run only while it is in a running scene
// and not paused; pause() and resume() affect this node only, never its children.
//
// A node's own touch and key listeners (setTouchListener, setKeyboardListener) are registered with the
// dispatcher when it enters and dropped when it exits, every time: a node added, removed and added
// again, with or without clean-up, has each of them registered exactly once while it runs.
//
// A node belongs to the App that was current when it was made (getApp): its actions, timers and
// listeners live in that App's services only, and it joins no tree of another App.
class Node : public std::enable_shared_from_this<Node> {
public:
    static constexpr int kInvalidTag = -1;
    // The touch priority that asks a listener in drawing order, from the top-most node down.
    static constexpr int kSceneGraphPriority = 0;

    static std::shared_ptr<Node> create();
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // Called once by create(); a false result makes create() return null.
    virtual bool init();

    // A readable class name for dumps and messages ("Node", "Sprite", ...); each node class names itself.
    virtual const char* getTypeName() const { return "Node"; }
    // The picture file this node draws, or empty for nodes that draw no picture.
    virtual std::string getPictureName() const { return {}; }

    // The App this node was made in, or null when it was made outside any or that App is gone.
    App* getApp() const;

    // Identity.
    const std::string& getName() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Children are drawn in ascending z-order; equal z-orders keep the order of arrival.
    int getLocalZOrder() const { return m_localZOrder; }
    void setLocalZOrder(int z);

    bool isVisible() const { return m_visible; }
    virtual void setVisible(bool visible) { m_visible = visible; }

    // Geometry, in the parent's space.
    const Vec2& getPosition() const { return m_position; }
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }
    float getPositionX() const { return m_position.x; }
    float getPositionY() const { return m_position.y; }
    void setPositionX(float x) { setPosition(Vec2{x, m_position.y}); }
    void setPositionY(float y) { setPosition(Vec2{m_position.x, y}); }

    // The anchor is a fraction of the content size: (0, 0) lower-left, (0.5, 0.5) centre.
    const Vec2& getAnchorPoint() const { return m_anchorPoint; }
    virtual void setAnchorPoint(const Vec2& anchor);
    Vec2 getAnchorPointInPoints() const;

    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    // The uniform scale; meaningful when both axes agree (returns X otherwise).
    float getScale() const { return m_scaleX; }
    virtual void setScale(float scale);
    virtual void setScale(float sx, float sy);
    virtual void setScaleX(float sx);
    virtual void setScaleY(float sy);

    // Rotation in degrees, clockwise on screen.
    float getRotation() const { return m_rotation; }
    virtual void setRotation(float degrees);

    // Opacity 0..255 and colour multiply what this node draws.
    uint8_t getOpacity() const { return m_opacity; }
    virtual void setOpacity(uint8_t opacity) { m_opacity = opacity; }
    const Color3B& getColor() const { return m_color; }
    virtual void setColor(const Color3B& color) { m_color = color; }
    // When enabled, children's opacity / colour are multiplied by this node's displayed values.
    bool isCascadeOpacityEnabled() const { return m_cascadeOpacity; }
    void setCascadeOpacityEnabled(bool on) { m_cascadeOpacity = on; }
    bool isCascadeColorEnabled() const { return m_cascadeColor; }
    void setCascadeColorEnabled(bool on) { m_cascadeColor = on; }

    const Size& getContentSize() const { return m_contentSize; }
    virtual void setContentSize(const Size& size);

    // The box around the content rectangle, in the parent's space.
    Rect getBoundingBox() const;
    // The axis-aligned box around the content rectangle, in world space.
    Rect getWorldBox() const;

    // Transforms.
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // Children.
    void addChild(const std::shared_ptr<Node>& child);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder, int tag);
    void addChild(const std::shared_ptr<Node>& child, int localZOrder, const std::string& name);
    // With cleanup the removed subtree's actions, timers and the listeners added to the dispatcher for
    // its nodes are dropped for good; without, they pause and resume when the subtree enters a running
    // scene again. The nodes' own listeners come back on entering either way.
    void removeChild(Node* child, bool cleanup = true);
    void removeChildByName(std::string_view name, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }
    void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);

    Node* getParent() const { return m_parent; }
    // In the order they were added; drawing never reorders them.
    const std::vector<std::shared_ptr<Node>>& getChildren() const { return m_children; }
    size_t getChildrenCount() const { return m_children.size(); }
    // The first child added with that name or tag.
    Node* getChildByName(std::string_view name) const;
    Node* getChildByTag(int tag) const;
    template <class T>
    T* getChildByName(std::string_view name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // Children in drawing order (z-order, then arrival); a copy, so the caller may change the children.
    std::vector<Node*> getSortedChildren() const;
    std::shared_ptr<Node> sharedFromThis() { return shared_from_this(); }

    // Lifecycle: the subtree enters when added under a running scene and exits when removed.
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish() {}
    virtual void onExit();
    bool isRunning() const { return m_running; }
    // Stops actions, timers and listeners of this node and its subtree for good (not its own listeners,
    // which follow enter and exit).
    virtual void cleanup();

    // This node's touch listener, asked at `priority` (kSceneGraphPriority, or a fixed non-zero
    // priority, lower first) while the node runs. Replacing it while running swaps the registration at
    // once; null drops it. Safe from inside the listener's own callbacks.
    void setTouchListener(std::shared_ptr<TouchListener> listener, int priority = kSceneGraphPriority);
    TouchListener* getTouchListener() const { return m_touchListener.get(); }
    int getTouchPriority() const { return m_touchPriority; }
    // This node's key listener, asked while the node runs and is not paused.
    void setKeyboardListener(std::shared_ptr<KeyboardListener> listener);
    KeyboardListener* getKeyboardListener() const { return m_keyListener.get(); }

    // Actions.
    Action* runAction(const std::shared_ptr<Action>& action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    size_t getNumberOfRunningActions() const;

    // Timers. A key names a schedule of this node; scheduling the same key again replaces it.
    // repeat counts extra runs after the first (kRepeatForever to never stop).
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    void schedule(std::function<void(float)> callback, const std::string& key, float interval = 0.0f,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void scheduleOnce(std::function<void(float)> callback, const std::string& key, float delay);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    void unscheduleAllCallbacks();
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt) { (void)dt; }

    // Pauses this node's actions, timers and listeners (not its children's).
    void pause();
    void resume();
    bool isPaused() const { return m_paused; }
    // True while actions, timers and listeners of this node must not run.
    bool isEffectivelyPaused() const { return m_paused || !m_running; }

    // Drawing.
    virtual void visit(Renderer& renderer, const AffineTransform& parentToWorld, uint8_t parentOpacity,
                       const Color3B& parentColor);
    // Appends this subtree's nodes in drawing order (parents before children, z-order respected).
    void collectInDrawOrder(std::vector<Node*>& out);
    uint8_t getDisplayedOpacity() const { return m_displayedOpacity; }
    const Color3B& getDisplayedColor() const { return m_displayedColor; }

protected:
    // Draws this node's own content; `toWorld` maps content space to world space.
    virtual void draw(Renderer& renderer, const AffineTransform& toWorld) {
        (void)renderer;
        (void)toWorld;
    }

private:
    // Whether `child` may join this node: it belongs to the same App (an error on stderr otherwise).
    bool canAdopt(const Node& child) const;
    void insertChild(const std::shared_ptr<Node>& child, int localZOrder);
    void detachChild(size_t index, bool cleanup);
    void markTransformDirty() { m_transformDirty = true; }
    // The children in drawing order, rebuilt after an add, a removal or a z change. While a walk over
    // it is under way it is left alone: it holds the walked children until the walk ends.
    const std::vector<std::shared_ptr<Node>>& drawOrder();
    void invalidateDrawOrder();
    void endDrawOrderWalk();
    void registerOwnTouchListener();
    void registerOwnKeyboardListener();
    void dropOwnListeners();

    std::shared_ptr<const AppHandle> m_app;
    std::string m_name;
    int m_tag = kInvalidTag;
    int m_localZOrder = 0;
    uint64_t m_orderOfArrival = 0;
    bool m_visible = true;
    Vec2 m_position;
    Vec2 m_anchorPoint;
    float m_scaleX = 1.0f;
    float m_scaleY = 1.0f;
    float m_rotation = 0.0f;
    uint8_t m_opacity = 255;
    uint8_t m_displayedOpacity = 255;
    Color3B m_color = Color3B::WHITE;
    Color3B m_displayedColor = Color3B::WHITE;
    bool m_cascadeOpacity = false;
    bool m_cascadeColor = false;
    Size m_contentSize;

    Node* m_parent = nullptr;
    std::vector<std::shared_ptr<Node>> m_children;   // arrival order
    std::vector<std::shared_ptr<Node>> m_drawOrder;  // empty while stale and no walk is under way
    bool m_drawOrderDirty = false;
    int m_drawOrderWalks = 0;

    bool m_running = false;
    bool m_paused = false;

    std::shared_ptr<TouchListener> m_touchListener;
    int m_touchPriority = kSceneGraphPriority;
    std::shared_ptr<KeyboardListener> m_keyListener;

    mutable bool m_transformDirty = true;
    mutable AffineTransform m_transform;
};

// Creates a T, runs init() and returns it, or null when init() fails. T derives from Node.
template <class T, class... Args>
std::shared_ptr<T> makeNode(Args&&... args) {
    auto node = std::make_shared<T>(std::forward<Args>(args)...);
    if (!node->init()) return nullptr;
    return node;
}

}  // namespace engine
