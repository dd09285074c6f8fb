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
    e->alive = target->weak_from_this();
    m_entries.push_back(e);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (auto& e : m_entries) {
        if (!e->removed && e->action.get() == action) {
            e->removed = true;
            e->action->stop();
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    if (!target) return;
    for (auto& e : m_entries) {
        if (!e->removed && e->target == target) {
            e->removed = true;
            e->action->stop();
        }
    }
}

void ActionManager::removeActionByTag(int tag, const Node* target) {
    for (auto& e : m_entries) {
        if (!e->removed && e->target == target && e->action->getTag() == tag) {
            e->removed = true;
            e->action->stop();
            return;
        }
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    for (const auto& e : m_entries) {
        if (!e->removed && e->target == target && e->action->getTag() == tag) return e->action.get();
    }
    return nullptr;
}

size_t ActionManager::getNumberOfRunningActions(const Node* target) const {
    return static_cast<size_t>(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return !e->removed && e->target == target;
    }));
}

void ActionManager::clear() {
    auto entries = std::move(m_entries);
    m_entries.clear();
}

void ActionManager::update(float dt) {
    // A snapshot: steps may run callbacks that add or stop actions or destroy nodes.
    auto entries = m_entries;
    for (auto& e : entries) {
        if (e->removed) continue;
        std::shared_ptr<Node> keep = e->alive.lock();
        if (!keep) {
            e->removed = true;
            continue;
        }
        if (keep->isEffectivelyPaused()) continue;
        std::shared_ptr<Action> action = e->action;
        action->step(dt);
        if (!e->removed && action->isDone()) {
            e->removed = true;
            action->stop();
        }
    }
    std::erase_if(m_entries, [](const auto& e) { return e->removed; });
}

}  // namespace engine
