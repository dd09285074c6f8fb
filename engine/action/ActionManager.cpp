/*
 * Starts actions on nodes, steps them frame by frame and stops them. Each action gets one shared
 * entry, held in the stepping list and in its target's list. Retiring an entry takes it out of the
 * target's list at once, but it stays in the stepping list, marked removed, until update() sweeps
 * it, so code walking that list has to skip such entries. Unlinking comes before stopping, since a
 * stop may call back into the manager.
 */
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"

namespace engine {

void ActionManager::addAction(const std::shared_ptr<Action>& action, Node* target) {
    if (!action || !target) return;
    auto e = std::make_shared<Entry>();
    e->action = action;
    e->target = target;
    // The target must already be owned by a shared_ptr. Otherwise this weak pointer is empty and
    // the next update() drops the action without stopping it.
    e->alive = target->weak_from_this();
    m_entries.push_back(e);
    m_byTarget[target].push_back(e);
    // Started only once it is listed, so code run by the start can already find or remove the
    // action.
    action->startWithTarget(target);
}

const ActionManager::EntryList* ActionManager::entriesOf(const Node* target) const {
    auto it = m_byTarget.find(target);
    return it == m_byTarget.end() ? nullptr : &it->second;
}

void ActionManager::retire(const std::shared_ptr<Entry>& entry, bool stopAction) {
    if (entry->removed) return;
    entry->removed = true;
    auto it = m_byTarget.find(entry->target);
    if (it != m_byTarget.end()) {
        std::erase(it->second, entry);
        if (it->second.empty()) m_byTarget.erase(it);
    }
    // Stopping may run code that touches this manager; the entry is already out of every list.
    if (stopAction) entry->action->stop();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    if (const EntryList* list = entriesOf(action->getTarget())) {
        for (const auto& e : *list) {
            if (e->action.get() == action) {
                // Passes a copy because e refers to an element of the list that retire() erases
                // from.
                retire(std::shared_ptr<Entry>(e), true);
                return;
            }
        }
    }
    // An action that was stopped already has no target; look it up the long way.
    for (const auto& e : m_entries) {
        if (!e->removed && e->action.get() == action) {
            retire(std::shared_ptr<Entry>(e), true);
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    auto it = m_byTarget.find(target);
    if (it == m_byTarget.end()) return;
    // Taking the list out first keeps the loop valid when a stop() adds or removes actions of the
    // same target. An action added meanwhile goes into a fresh list and survives.
    EntryList list = std::move(it->second);
    m_byTarget.erase(it);
    for (auto& e : list) {
        // An earlier stop() may have removed this one through the search of m_entries in
        // removeAction().
        if (e->removed) continue;
        e->removed = true;
        e->action->stop();
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    if (const EntryList* list = entriesOf(target)) {
        for (const auto& e : *list) {
            if (e->action->getTag() == tag) {
                retire(std::shared_ptr<Entry>(e), true);
                return;
            }
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const EntryList* list = entriesOf(target)) {
        for (const auto& e : *list) {
            if (e->action->getTag() == tag) return e->action.get();
        }
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
    const EntryList* list = entriesOf(target);
    return list ? list->size() : 0;
}

void ActionManager::clear() {
    auto entries = std::move(m_entries);
    auto byTarget = std::move(m_byTarget);
    m_entries.clear();
    m_byTarget.clear();
    // The locals release the actions on return, when the members are already empty. The flag makes
    // an update() in progress skip what is left of its snapshot.
    for (auto& e : entries) e->removed = true;
}

void ActionManager::update(float dt) {
    // A snapshot: steps may run callbacks that add or stop actions or destroy nodes.
    auto entries = m_entries;
    for (auto& e : entries) {
        if (e->removed) continue;
        // The lock also holds the node through the step, so a callback that drops the last other
        // reference cannot destroy it midway.
        std::shared_ptr<Node> keep = e->alive.lock();
        if (!keep) {
            // The raw target pointer dangles by now, so the action is not stopped; retire() uses
            // the pointer only as a map key.
            retire(e, false);
            continue;
        }
        if (keep->isEffectivelyPaused()) continue;
        std::shared_ptr<Action> action = e->action;
        action->step(dt);
        if (!e->removed && action->isDone()) retire(e, true);
    }
    std::erase_if(m_entries, [](const auto& e) { return e->removed; });
}

}  // namespace engine
