#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/Vec2.h"
#include "engine/input/Touch.h"

namespace engine {

class KeyboardListener;
class Node;
class TouchListener;

// Routes touches and keys to listeners.
//
// A new touch is offered to listeners in this order: fixed priorities below 0 (ascending), then
// scene-graph listeners from the top-most drawn node down, then fixed priorities above 0
// (ascending). A listener that claims it (onTouchBegan returns true) receives that touch's moves,
// end and cancel; a swallowing claimer stops the offer. Scene-graph listeners of a paused node,
// or of one outside the running scene, are skipped. Listeners may be added and removed from inside
// callbacks; removals take effect at once and a removed listener is never called again.
//
// A listener is registered at most once: adding one that is already registered is refused (false),
// so that a lifecycle that registers twice cannot make one touch call it twice. Nodes register their
// own listeners through Node::setTouchListener / setKeyboardListener rather than by hand.
class TouchDispatcher {
public:
    explicit TouchDispatcher(Node** sceneRoot) : m_sceneRoot(sceneRoot) {}

    // Fixed priority must not be 0 (0 is the scene graph's). False when refused: null, priority 0,
    // no node, or the listener is registered already.
    bool addListenerWithFixedPriority(const std::shared_ptr<TouchListener>& listener, int priority);
    bool addListenerWithSceneGraphPriority(const std::shared_ptr<TouchListener>& listener, Node* node);
    void removeListener(const TouchListener* listener);
    void removeListenersForNode(const Node* node);

    bool addKeyboardListener(const std::shared_ptr<KeyboardListener>& listener, Node* node);
    void removeKeyboardListener(const KeyboardListener* listener);

    // Input entry points (world coordinates).
    void touchBegan(int id, Vec2 location);
    void touchMoved(int id, Vec2 location);
    void touchEnded(int id, Vec2 location);
    void touchCancelled(int id, Vec2 location);
    void cancelAllTouches();
    void keyPressed(int keyCode);
    void keyReleased(int keyCode);

    // Drops every listener and touch without calling them (for the end of a run).
    void clear();

    bool hasActiveTouch(int id) const { return m_active.count(id) != 0; }
    size_t listenerCount() const { return m_touchListeners.size(); }
    size_t keyboardListenerCount() const { return m_keyListeners.size(); }

private:
    struct Registration {
        std::shared_ptr<TouchListener> listener;
        Node* node = nullptr;  // scene-graph listeners only
        std::weak_ptr<Node> alive;
        int priority = 0;
        uint64_t order = 0;
        bool removed = false;
    };
    struct KeyRegistration {
        std::shared_ptr<KeyboardListener> listener;
        Node* node = nullptr;
        std::weak_ptr<Node> alive;
        bool removed = false;
    };
    struct ActiveTouch {
        std::unique_ptr<Touch> touch;
        std::vector<std::shared_ptr<Registration>> claimers;
    };
    enum class Phase { Moved, Ended, Cancelled };

    bool isRegistered(const TouchListener* listener) const;
    std::vector<std::shared_ptr<Registration>> orderedForBegin() const;
    void dropRemoved();
    void deliver(int id, Vec2 location, Phase phase);
    using KeyHandler = std::function<void(int keyCode, Event*)>;
    void deliverKey(int keyCode, KeyHandler KeyboardListener::*handler);
    static bool nodeListening(const Node* node);

    Node** m_sceneRoot;
    std::vector<std::shared_ptr<Registration>> m_touchListeners;
    std::vector<std::shared_ptr<KeyRegistration>> m_keyListeners;
    std::map<int, ActiveTouch> m_active;
    uint64_t m_nextOrder = 1;
};

}  // namespace engine
