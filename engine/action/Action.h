#pragma once

#include <memory>

namespace engine {

class Node;

// A timed change of a node. Actions are run by the ActionManager on one target at a time;
// clone() gives a fresh copy with the same parameters so one description can run on many nodes.
class Action : public std::enable_shared_from_this<Action> {
public:
    static constexpr int kInvalidTag = -1;
    virtual ~Action() = default;

    virtual std::shared_ptr<Action> clone() const = 0;
    // Binds the action to its target and takes the target's current state as the start.
    virtual void startWithTarget(Node* target) { m_target = target; }
    // Advances by dt seconds.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Called once when the action ends or is stopped. It may run from the target's destructor (a node
    // dropped with its actions still registered), so it must not use the target through m_target.
    virtual void stop() { m_target = nullptr; }

    Node* getTarget() const { return m_target; }
    int getTag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

protected:
    Node* m_target = nullptr;
    int m_tag = kInvalidTag;
};

}  // namespace engine
