#pragma once

#include <memory>

#include "engine/action/ActionInterval.h"

namespace engine {

// Runs an inner action over the same duration with its progress reshaped by ease(t). The inner
// action still ends exactly on its end values: t = 1 is passed through as 1.
class ActionEase : public ActionInterval {
public:
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    // The eased progress for t in 0..1; ease(0) = 0 and ease(1) = 1.
    virtual double ease(double t) const = 0;
    const std::shared_ptr<ActionInterval>& getInner() const { return m_inner; }

protected:
    explicit ActionEase(std::shared_ptr<ActionInterval> inner);

    std::shared_ptr<ActionInterval> m_inner;
};

// t^rate: slow start.
class EaseIn : public ActionEase {
public:
    static std::shared_ptr<EaseIn> create(std::shared_ptr<ActionInterval> inner, float rate);
    EaseIn(std::shared_ptr<ActionInterval> inner, float rate);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;

private:
    float m_rate = 2.0f;
};

// t^(1/rate): slow end.
class EaseOut : public ActionEase {
public:
    static std::shared_ptr<EaseOut> create(std::shared_ptr<ActionInterval> inner, float rate);
    EaseOut(std::shared_ptr<ActionInterval> inner, float rate);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;

private:
    float m_rate = 2.0f;
};

// EaseIn over the first half, its mirror over the second.
class EaseInOut : public ActionEase {
public:
    static std::shared_ptr<EaseInOut> create(std::shared_ptr<ActionInterval> inner, float rate);
    EaseInOut(std::shared_ptr<ActionInterval> inner, float rate);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;

private:
    float m_rate = 2.0f;
};

class EaseSineIn : public ActionEase {
public:
    static std::shared_ptr<EaseSineIn> create(std::shared_ptr<ActionInterval> inner);
    explicit EaseSineIn(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;
};

class EaseSineOut : public ActionEase {
public:
    static std::shared_ptr<EaseSineOut> create(std::shared_ptr<ActionInterval> inner);
    explicit EaseSineOut(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;
};

class EaseSineInOut : public ActionEase {
public:
    static std::shared_ptr<EaseSineInOut> create(std::shared_ptr<ActionInterval> inner);
    explicit EaseSineInOut(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;
};

// Pulls back first (below 0, about -0.1 at its lowest), then runs to the end.
class EaseBackIn : public ActionEase {
public:
    static constexpr double kOvershoot = 1.70158;
    static std::shared_ptr<EaseBackIn> create(std::shared_ptr<ActionInterval> inner);
    explicit EaseBackIn(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;
};

// Runs past the end (about 1.1 at its highest) and settles back on it.
class EaseBackOut : public ActionEase {
public:
    static constexpr double kOvershoot = 1.70158;
    static std::shared_ptr<EaseBackOut> create(std::shared_ptr<ActionInterval> inner);
    explicit EaseBackOut(std::shared_ptr<ActionInterval> inner);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;
};

// Springs past the end and swings round it, dying away; `period` is the swing's length in t.
class EaseElasticOut : public ActionEase {
public:
    static std::shared_ptr<EaseElasticOut> create(std::shared_ptr<ActionInterval> inner, float period = 0.3f);
    EaseElasticOut(std::shared_ptr<ActionInterval> inner, float period);
    std::shared_ptr<Action> clone() const override;
    double ease(double t) const override;

private:
    float m_period = 0.3f;
};

}  // namespace engine
