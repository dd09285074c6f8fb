#pragma once

#include <cstddef>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

// Steps every running action once a frame. Actions of a paused node (or of one outside a running
// scene) hold still. Action callbacks may add, stop or remove anything, their own node included.
// Actions are indexed by target, so dropping a node's actions costs only that node's actions.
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
    using EntryList = std::vector<std::shared_ptr<Entry>>;

    // Marks the entry removed, stops its action and takes it out of its target's list.
    void retire(const std::shared_ptr<Entry>& entry, bool stopAction);
    const EntryList* entriesOf(const Node* target) const;

    EntryList m_entries;  // in the order the actions were added: the order they step in
    std::unordered_map<const Node*, EntryList> m_byTarget;
};

}  // namespace engine
