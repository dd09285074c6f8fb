#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

// Runs timed callbacks once a frame. A callback belongs to a target node (or to no node) and is
// skipped while its target is paused or outside a running scene. Callbacks may schedule and
// unschedule anything, including themselves, while the scheduler runs.
class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using Callback = std::function<void(float)>;

    // Fires `callback` every `interval` seconds (every frame when 0) after an initial `delay`,
    // 1 + `repeat` times in all. The same key on the same target replaces the earlier schedule.
    void schedule(Callback callback, Node* target, const std::string& key, float interval,
                  unsigned repeat = kRepeatForever, float delay = 0.0f);
    void unschedule(const std::string& key, const Node* target);
    void unscheduleAllForTarget(const Node* target);
    bool isScheduled(const std::string& key, const Node* target) const;

    // Calls target->update(dt) every frame, before the keyed callbacks.
    void scheduleUpdate(Node* target);
    void unscheduleUpdate(const Node* target);

    // Advances every schedule by dt seconds.
    void update(float dt);

    // Marks the moment a frame's time has passed (the App calls it before the frame's actions run).
    // Schedules made from then until update() -- by an action callback, say -- were made at the end
    // of the frame, so they start counting in the next update: a 0.05 s timer made during frame N
    // fires at frame N + 3 whichever part of the frame made it.
    void beginFrame() { m_frameStart = m_nextId; }

    // Drops every schedule without calling it. Destroying a callback may destroy a node it kept
    // alive, whose destructor calls back in here: this scheduler must still exist meanwhile.
    void clear();

    // Time within which a schedule counts as due; absorbs the float error of summed 1/60 s frames.
    static constexpr double kEpsilon = 1e-5;

private:
    struct Entry {
        Callback callback;
        Node* target = nullptr;
        std::weak_ptr<Node> alive;
        bool hasTarget = false;
        std::string key;
        double interval = 0.0;
        unsigned repeat = kRepeatForever;
        double delay = 0.0;
        double elapsed = 0.0;
        unsigned timesFired = 0;
        bool useDelay = false;
        bool removed = false;
        uint64_t id = 0;
    };
    struct UpdateEntry {
        Node* target = nullptr;
        std::weak_ptr<Node> alive;
        bool removed = false;
        uint64_t id = 0;
    };
    static bool targetIsPaused(const Node* target);

    std::vector<std::shared_ptr<Entry>> m_entries;
    std::vector<std::shared_ptr<UpdateEntry>> m_updates;
    uint64_t m_nextId = 1;
    // Entries with this id or a later one wait for the next update (see beginFrame).
    uint64_t m_frameStart = UINT64_MAX;
};

}  // namespace engine
