#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once a frame. Actions of a paused node (or of one outside a running
// scene) hold still. Action callbacks may add, stop or remove anything, their own node included.
class ActionManager {
public:
    void addAction(const std::shared_ptr<Action>& action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(const Node* target);
    void removeActionByTag(int tag, const Node* target);
    Action* getActionByTag(int tag, const Node* target) const;
    size_t getNumberOfRunningActions(const Node* target) const;

    void update(float dt);

    // Drops every action without stopping it (their targets may be gone). Destroying an action may
    // destroy a node it kept alive, whose destructor calls back in here.
    void clear();

private:
    struct Entry {
        std::shared_ptr<Action> action;
        Node* target = nullptr;
        std::weak_ptr<Node> alive;
        bool removed = false;
    };
    std::vector<std::shared_ptr<Entry>> m_entries;
};

}  // namespace engine
