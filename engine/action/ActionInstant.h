#pragma once

#include <functional>
#include <memory>

#include "engine/action/ActionInterval.h"
#include "engine/base/Vec2.h"

namespace engine {

// An action of no duration: it acts once, on its first step (or, as part of a Sequence, when the
// sequence reaches it), and is done. Restarting it (startWithTarget) arms it again.
class ActionInstant : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void update(double t) override;

protected:
    ActionInstant() : ActionInterval(0.0f) {}
    // Does the action's one change; m_target is set.
    virtual void execute() = 0;

private:
    bool m_fired = false;
};

// Calls a function. The function may stop actions or remove nodes, its own target included.
class CallFunc : public ActionInstant {
public:
    static std::shared_ptr<CallFunc> create(std::function<void()> function);
    explicit CallFunc(std::function<void()> function);
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;

private:
    std::function<void()> m_function;
};

// Removes the target from its parent, by default with cleanup (which stops this action too).
class RemoveSelf : public ActionInstant {
public:
    static std::shared_ptr<RemoveSelf> create(bool cleanup = true);
    explicit RemoveSelf(bool cleanup);
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;

private:
    bool m_cleanup = true;
};

class Show : public ActionInstant {
public:
    static std::shared_ptr<Show> create();
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;
};

class Hide : public ActionInstant {
public:
    static std::shared_ptr<Hide> create();
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;
};

class ToggleVisibility : public ActionInstant {
public:
    static std::shared_ptr<ToggleVisibility> create();
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;
};

// Puts the target at a position at once.
class Place : public ActionInstant {
public:
    static std::shared_ptr<Place> create(const Vec2& position);
    explicit Place(const Vec2& position);
    std::shared_ptr<Action> clone() const override;

protected:
    void execute() override;

private:
    Vec2 m_position;
};

}  // namespace engine
