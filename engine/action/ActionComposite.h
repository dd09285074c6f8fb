#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

// Runs its parts one after another; lasts the sum of their durations. A part starts (takes its
// start values from the target) when the one before it ends, within the same step: the rest of
// that step's time goes on to the next part, and parts of no duration act when they are reached.
// Null parts are left out.
class Sequence : public ActionInterval {
public:
    static std::shared_ptr<Sequence> create(std::vector<std::shared_ptr<ActionInterval>> parts);
    template <class... Parts>
    static std::shared_ptr<Sequence> create(const std::shared_ptr<Parts>&... parts) {
        return create(std::vector<std::shared_ptr<ActionInterval>>{parts...});
    }
    explicit Sequence(std::vector<std::shared_ptr<ActionInterval>> parts);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    std::vector<std::shared_ptr<ActionInterval>> m_parts;
    std::vector<double> m_starts;  // start time of each part
    size_t m_current = 0;          // the first part that has not ended
    bool m_currentStarted = false;
};

// Runs its parts side by side; lasts as long as the longest. Null parts are left out.
class Spawn : public ActionInterval {
public:
    static std::shared_ptr<Spawn> create(std::vector<std::shared_ptr<ActionInterval>> parts);
    template <class... Parts>
    static std::shared_ptr<Spawn> create(const std::shared_ptr<Parts>&... parts) {
        return create(std::vector<std::shared_ptr<ActionInterval>>{parts...});
    }
    explicit Spawn(std::vector<std::shared_ptr<ActionInterval>> parts);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    std::vector<std::shared_ptr<ActionInterval>> m_parts;
    std::vector<bool> m_ended;
};

// Runs an action `times` times in a row, restarting it (with fresh start values) after each run,
// and every run ends on its end values.
class Repeat : public ActionInterval {
public:
    static std::shared_ptr<Repeat> create(std::shared_ptr<ActionInterval> inner, unsigned times);
    Repeat(std::shared_ptr<ActionInterval> inner, unsigned times);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

private:
    std::shared_ptr<ActionInterval> m_inner;
    unsigned m_times = 1;
    unsigned m_runsDone = 0;
};

// Runs an action again and again, never done; the time past the end of one run goes on into the
// next. An inner action of no duration runs once per step.
class RepeatForever : public Action {
public:
    static std::shared_ptr<RepeatForever> create(std::shared_ptr<ActionInterval> inner);
    explicit RepeatForever(std::shared_ptr<ActionInterval> inner);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;

private:
    std::shared_ptr<ActionInterval> m_inner;
    double m_elapsed = 0.0;  // within the current run
};

}  // namespace engine
