/*
 * Keeps two lists of shared entries, per-frame node updates and keyed timers, and advances both
 * from update(). Cancelling just sets an entry's removed flag; update() walks snapshots, skips
 * flagged entries and erases them from the lists at its end. One id counter serves both lists, so
 * beginFrame() can hold back whatever was made after it with a single number. Targets are held
 * weakly and locked for the length of their call.
 */
#include "engine/time/Scheduler.h"

#include <algorithm>

#include "engine/scene/Node.h"

namespace engine {
namespace {
// A long stall must not turn into a burst of hundreds of catch-up calls.
constexpr int kMaxFiresPerFrame = 8;
}  // namespace

bool Scheduler::targetIsPaused(const Node* target) { return target && target->isEffectivelyPaused(); }

void Scheduler::schedule(Callback callback, Node* target, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    // Flags the old entry instead of overwriting it, so a snapshot that update() is walking skips
    // it and the new one starts from zero.
    unschedule(key, target);
    auto e = std::make_shared<Entry>();
    e->callback = std::move(callback);
    e->target = target;
    // An empty weak pointer could mean "no target" or "target destroyed"; hasTarget tells them
    // apart, so targetless timers keep running.
    e->hasTarget = target != nullptr;
    if (target) e->alive = target->weak_from_this();
    e->key = key;
    e->interval = std::max(0.0f, interval);
    e->repeat = repeat;
    e->delay = std::max(0.0f, delay);
    e->useDelay = delay > 0.0f;
    e->id = m_nextId++;
    m_entries.push_back(std::move(e));
}

void Scheduler::unschedule(const std::string& key, const Node* target) {
    for (auto& e : m_entries) {
        if (!e->removed && e->target == target && e->key == key) e->removed = true;
    }
}

void Scheduler::unscheduleAllForTarget(const Node* target) {
    // Null would match the targetless timers and cancel them.
    if (!target) return;
    for (auto& e : m_entries) {
        if (e->target == target) e->removed = true;
    }
    for (auto& u : m_updates) {
        if (u->target == target) u->removed = true;
    }
}

bool Scheduler::isScheduled(const std::string& key, const Node* target) const {
    return std::any_of(m_entries.begin(), m_entries.end(),
                       [&](const auto& e) { return !e->removed && e->target == target && e->key == key; });
}

void Scheduler::scheduleUpdate(Node* target) {
    if (!target) return;
    for (auto& u : m_updates) {
        if (!u->removed && u->target == target) return;
    }
    auto u = std::make_shared<UpdateEntry>();
    u->target = target;
    u->alive = target->weak_from_this();
    u->id = m_nextId++;
    m_updates.push_back(std::move(u));
}

void Scheduler::unscheduleUpdate(const Node* target) {
    for (auto& u : m_updates) {
        if (u->target == target) u->removed = true;
    }
}

void Scheduler::clear() {
    // The members are empty before the locals are destroyed on return, so a node destructor
    // calling back in here walks empty lists.
    auto entries = std::move(m_entries);
    auto updates = std::move(m_updates);
    m_entries.clear();
    m_updates.clear();
}

void Scheduler::update(float dt) {
    // Iterate over snapshots: callbacks may add and remove schedules, or destroy their own node.
    auto updates = m_updates;
    for (auto& u : updates) {
        // If beginFrame() saw m_nextId at 12, entries 12 and up wait for the next update.
        if (u->removed || u->id >= m_frameStart) continue;
        std::shared_ptr<Node> keep = u->alive.lock();
        if (!keep) {
            u->removed = true;
            continue;
        }
        if (!keep->isEffectivelyPaused()) keep->update(dt);
    }

    auto entries = m_entries;
    for (auto& e : entries) {
        if (e->removed || e->id >= m_frameStart) continue;
        std::shared_ptr<Node> keep;
        if (e->hasTarget) {
            keep = e->alive.lock();
            if (!keep) {
                e->removed = true;
                continue;
            }
            if (keep->isEffectivelyPaused()) continue;
        }
        e->elapsed += dt;
        if (e->useDelay) {
            if (e->elapsed + kEpsilon < e->delay) continue;
            // The overshoot counts towards the first interval: a 0.5 s delay reached at 0.51
            // leaves 0.01.
            e->elapsed -= e->delay;
            e->useDelay = false;
            ++e->timesFired;
            Callback callback = e->callback;  // the callback may replace its own schedule
            callback(static_cast<float>(e->delay));
            // With repeat 2 the third call makes timesFired 3, which exceeds 2 and ends the
            // schedule.
            if (e->repeat != kRepeatForever && e->timesFired > e->repeat) e->removed = true;
            continue;
        }
        if (e->interval <= 0.0) {
            e->elapsed = 0.0;
            ++e->timesFired;
            Callback callback = e->callback;
            callback(dt);
            if (e->repeat != kRepeatForever && e->timesFired > e->repeat) e->removed = true;
            continue;
        }
        int fires = 0;
        while (!e->removed && e->elapsed + kEpsilon >= e->interval && fires < kMaxFiresPerFrame) {
            e->elapsed -= e->interval;
            ++e->timesFired;
            ++fires;
            Callback callback = e->callback;
            callback(static_cast<float>(e->interval));
            if (e->repeat != kRepeatForever && e->timesFired > e->repeat) e->removed = true;
            if (keep && keep->isEffectivelyPaused()) break;  // the callback paused or removed its node
        }
        // Drops the backlog: at interval 0.1 a 5 s stall fires 8 times, and the 4.2 s left is cut
        // to 0.1.
        if (fires == kMaxFiresPerFrame) e->elapsed = std::min(e->elapsed, e->interval);
    }

    m_frameStart = UINT64_MAX;
    // The snapshots still share the entries they hold, so those callbacks are destroyed when
    // update() returns, not during the erase.
    std::erase_if(m_entries, [](const auto& e) { return e->removed; });
    std::erase_if(m_updates, [](const auto& u) { return u->removed; });
}

}  // namespace engine
