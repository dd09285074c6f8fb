/*
 * Keeps the registered touch and key listeners and calls them in order. A touch is offered to
 * listeners when it begins; those that claim it are stored with it in m_active and are the ones to
 * hear its moves and its end. Callbacks may add or remove listeners or cancel touches, so loops
 * run over snapshots of shared registrations, removal sets a flag that those snapshots see, and
 * m_active is searched again after a callback.
 */
#include "engine/input/TouchDispatcher.h"

#include <algorithm>
#include <cassert>
#include <unordered_map>

#include "engine/input/Touch.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Node.h"

namespace engine {

bool TouchDispatcher::nodeListening(const Node* node) { return node && !node->isEffectivelyPaused(); }

// Flagged registrations do not count, so a listener that is being dropped can be registered again.
bool TouchDispatcher::isRegistered(const TouchListener* listener) const {
    return std::any_of(m_touchListeners.begin(), m_touchListeners.end(),
                       [&](const auto& r) { return !r->removed && r->listener.get() == listener; });
}

bool TouchDispatcher::addListenerWithFixedPriority(const std::shared_ptr<TouchListener>& listener,
                                                   int priority) {
    assert(priority != 0 && "fixed priority 0 is reserved for the scene graph");
    // Repeats the assert's condition because asserts vanish in release builds; there a priority of
    // 0 is refused with false.
    if (!listener || priority == 0 || isRegistered(listener.get())) return false;
    auto r = std::make_shared<Registration>();
    r->listener = listener;
    r->priority = priority;
    r->order = m_nextOrder++;
    m_touchListeners.push_back(std::move(r));
    return true;
}

bool TouchDispatcher::addListenerWithSceneGraphPriority(const std::shared_ptr<TouchListener>& listener,
                                                        Node* node) {
    if (!listener || !node || isRegistered(listener.get())) return false;
    auto r = std::make_shared<Registration>();
    r->listener = listener;
    r->node = node;
    // A weak reference, so registering does not keep the node alive. Callbacks are made only after
    // locking it; the raw pointer above serves for comparing and for looking up the draw position.
    r->alive = node->weak_from_this();
    r->order = m_nextOrder++;
    m_touchListeners.push_back(std::move(r));
    return true;
}

void TouchDispatcher::removeListener(const TouchListener* listener) {
    for (auto& r : m_touchListeners) {
        // The flag matters beyond the erasure below: a touchBegan() or deliver() in progress holds
        // its own pointer to this registration and skips it once the flag is set.
        if (r->listener.get() == listener) r->removed = true;
    }
    dropRemoved();
}

void TouchDispatcher::removeListenersForNode(const Node* node) {
    // Fixed-priority registrations have a null node, so without this check a null argument would
    // match every one of them.
    if (!node) return;
    for (auto& r : m_touchListeners) {
        if (r->node == node) r->removed = true;
    }
    for (auto& k : m_keyListeners) {
        if (k->node == node) k->removed = true;
    }
    dropRemoved();
}

void TouchDispatcher::dropRemoved() {
    // Releasing a registration can destroy its listener and a node that the listener's callbacks
    // kept alive; that node's destructor calls back in here. So the lists are made whole first and
    // the dropped registrations released afterwards.
    std::vector<std::shared_ptr<Registration>> dropped;
    std::vector<std::shared_ptr<KeyRegistration>> droppedKeys;
    std::erase_if(m_touchListeners, [&](const auto& r) {
        if (r->removed) dropped.push_back(r);
        return r->removed;
    });
    std::erase_if(m_keyListeners, [&](const auto& k) {
        if (k->removed) droppedKeys.push_back(k);
        return k->removed;
    });
}

// Forgets all listeners and touches without calling any cancel callback. The contents move into
// locals that are destroyed on return, when the members are already empty, so a destructor that
// calls back in here finds whole, empty lists.
void TouchDispatcher::clear() {
    auto touches = std::move(m_touchListeners);
    auto keys = std::move(m_keyListeners);
    auto active = std::move(m_active);
    m_touchListeners.clear();
    m_keyListeners.clear();
    m_active.clear();
}

bool TouchDispatcher::addKeyboardListener(const std::shared_ptr<KeyboardListener>& listener, Node* node) {
    if (!listener || !node) return false;
    const bool registered = std::any_of(m_keyListeners.begin(), m_keyListeners.end(), [&](const auto& k) {
        return !k->removed && k->listener == listener;
    });
    if (registered) return false;
    auto k = std::make_shared<KeyRegistration>();
    k->listener = listener;
    k->node = node;
    k->alive = node->weak_from_this();
    m_keyListeners.push_back(std::move(k));
    return true;
}

void TouchDispatcher::removeKeyboardListener(const KeyboardListener* listener) {
    for (auto& k : m_keyListeners) {
        if (k->listener.get() == listener) k->removed = true;
    }
    dropRemoved();
}

// Builds the order in which a new touch is offered: negative priorities, then scene-graph
// listeners, then positive ones, lower numbers first. Priorities 3, -1 and -5 plus one node
// listener give -5, -1, the node, 3. Equal priorities keep their order of registration.
std::vector<std::shared_ptr<TouchDispatcher::Registration>> TouchDispatcher::orderedForBegin() const {
    std::vector<std::shared_ptr<Registration>> negative, positive, graph;
    for (const auto& r : m_touchListeners) {
        if (r->removed) continue;
        if (r->node) {
            graph.push_back(r);
        } else if (r->priority < 0) {
            negative.push_back(r);
        } else {
            positive.push_back(r);
        }
    }
    auto byPriority = [](const auto& a, const auto& b) {
        return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
    };
    std::stable_sort(negative.begin(), negative.end(), byPriority);
    std::stable_sort(positive.begin(), positive.end(), byPriority);

    // Scene-graph listeners: top-most drawn node first. Nodes outside the scene are not asked.
    std::unordered_map<const Node*, size_t> drawIndex;
    // Without a scene root the index stays empty, and the filter below then drops every
    // scene-graph listener, leaving the fixed ones.
    if (m_sceneRoot && *m_sceneRoot) {
        std::vector<Node*> order;
        (*m_sceneRoot)->collectInDrawOrder(order);
        drawIndex.reserve(order.size());
        for (size_t i = 0; i < order.size(); ++i) drawIndex[order[i]] = i;
    }
    // Must come before the sort: afterwards every node has an entry, so the operator[] lookups in
    // the comparator never insert a false index 0.
    std::erase_if(graph, [&](const auto& r) { return drawIndex.find(r->node) == drawIndex.end(); });
    std::stable_sort(graph.begin(), graph.end(), [&](const auto& a, const auto& b) {
        size_t ia = drawIndex[a->node], ib = drawIndex[b->node];
        // A higher draw index means drawn later, hence on top: nodes at 7 and 2 are asked in that
        // order. Listeners on the same node go by registration.
        return ia != ib ? ia > ib : a->order < b->order;
    });

    std::vector<std::shared_ptr<Registration>> out;
    out.reserve(negative.size() + graph.size() + positive.size());
    out.insert(out.end(), negative.begin(), negative.end());
    out.insert(out.end(), graph.begin(), graph.end());
    out.insert(out.end(), positive.begin(), positive.end());
    return out;
}

void TouchDispatcher::touchBegan(int id, Vec2 location) {
    // An id that is still active is cancelled first, so the claimers of the old touch hear its end
    // before the id is reused.
    if (m_active.count(id)) touchCancelled(id, location);
    ActiveTouch& active = m_active[id];
    active.touch = std::make_unique<Touch>(id, location);
    Touch* touch = active.touch.get();

    for (auto& r : orderedForBegin()) {
        if (r->removed || !r->listener->isEnabled()) continue;
        std::shared_ptr<Node> keep;
        if (r->node) {
            // The lock also holds the node for the length of the callback, which might otherwise
            // release its last owner.
            keep = r->alive.lock();
            if (!keep || !nodeListening(keep.get())) continue;
        }
        if (!r->listener->onTouchBegan) continue;
        Event event;
        std::shared_ptr<TouchListener> listener = r->listener;
        // A copy: the handler may replace itself while it runs.
        const auto began = listener->onTouchBegan;
        bool claimed = began(touch, &event);
        // Looked up again because the callback may have changed m_active, which makes earlier
        // iterators unreliable.
        auto it = m_active.find(id);
        if (it == m_active.end()) return;  // a callback cancelled every touch
        // A listener that removed itself during its own callback does not become a claimer, even
        // if it returned true.
        if (claimed && !r->removed) it->second.claimers.push_back(r);
        // Swallowing needs a claim, while a stopped event ends the round even when the listener
        // declined the touch.
        if ((claimed && listener->isSwallowTouches()) || event.isStopped()) break;
    }
    // A touch nobody claimed is forgotten; its later moves and its end then return early in
    // deliver().
    auto it = m_active.find(id);
    if (it != m_active.end() && it->second.claimers.empty()) m_active.erase(it);
}

// Passes one phase of a touch to its claimers. A move leaves the touch in m_active; an end or a
// cancel moves it into a local that owns it until the last claimer has been called.
void TouchDispatcher::deliver(int id, Vec2 location, Phase phase) {
    auto it = m_active.find(id);
    if (it == m_active.end()) return;
    it->second.touch->moveTo(location);
    // Taken out of the map first when the touch ends, so callbacks can start new touches safely.
    ActiveTouch finished;
    ActiveTouch* active = &it->second;
    if (phase != Phase::Moved) {
        finished = std::move(it->second);
        m_active.erase(it);
        active = &finished;
    }
    // Copied because during a move the original list still sits in m_active, where a callback can
    // erase it.
    auto claimers = active->claimers;
    Touch* touch = active->touch.get();
    for (auto& r : claimers) {
        if (r->removed) continue;
        std::shared_ptr<Node> keep;
        if (r->node) {
            keep = r->alive.lock();
            if (!keep || !nodeListening(keep.get())) continue;
        }
        std::shared_ptr<TouchListener> listener = r->listener;
        // A copy: the handler may replace itself while it runs.
        std::function<void(Touch*, Event*)> handler;
        switch (phase) {
            case Phase::Moved: handler = listener->onTouchMoved; break;
            case Phase::Ended: handler = listener->onTouchEnded; break;
            case Phase::Cancelled: handler = listener->onTouchCancelled; break;
        }
        Event event;
        if (handler) handler(touch, &event);
        // If a callback ended the touch during a move, the Touch object went with its map entry,
        // so the pointer must not reach the next claimer.
        if (phase == Phase::Moved && m_active.find(id) == m_active.end()) return;
    }
}

void TouchDispatcher::touchMoved(int id, Vec2 location) { deliver(id, location, Phase::Moved); }
void TouchDispatcher::touchEnded(int id, Vec2 location) { deliver(id, location, Phase::Ended); }
void TouchDispatcher::touchCancelled(int id, Vec2 location) { deliver(id, location, Phase::Cancelled); }

void TouchDispatcher::cancelAllTouches() {
    // Ids are collected first because touchCancelled() erases from m_active, which would upset a
    // loop over it. Touches already gone by their turn are ignored by deliver().
    std::vector<std::pair<int, Vec2>> ids;
    for (auto& [id, active] : m_active) ids.emplace_back(id, active.touch->getLocation());
    for (auto& [id, location] : ids) touchCancelled(id, location);
}

void TouchDispatcher::keyPressed(int keyCode) { deliverKey(keyCode, &KeyboardListener::onKeyPressed); }

void TouchDispatcher::keyReleased(int keyCode) { deliverKey(keyCode, &KeyboardListener::onKeyReleased); }

// The member pointer selects the pressed or the released callback, so both share this loop.
// Listeners are called in order of registration until one stops the event; those whose node is
// gone or paused are passed over.
void TouchDispatcher::deliverKey(int keyCode, KeyHandler KeyboardListener::*handler) {
    // Snapshots of the list and of each handler: a handler may add or remove listeners, or replace
    // itself, while it runs.
    auto listeners = m_keyListeners;
    for (auto& k : listeners) {
        if (k->removed) continue;
        std::shared_ptr<Node> keep = k->alive.lock();
        if (!keep || !nodeListening(keep.get())) continue;
        const KeyHandler handle = (*k->listener).*handler;
        if (!handle) continue;
        Event event;
        handle(keyCode, &event);
        if (event.isStopped()) break;
    }
}

}  // namespace engine
