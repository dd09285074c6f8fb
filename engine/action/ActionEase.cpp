/*
 * Bends the progress of an inner action through a curve without changing its duration. The shared
 * base starts and stops the inner action along with itself and feeds it the value of the
 * subclass's ease() on each update. The inner action's own step() is not called, so its clock
 * plays no part. The back and elastic curves leave the range 0..1 on the way, so an inner action
 * must accept such values.
 */
#include "engine/action/ActionEase.h"

#include <cassert>
#include <cmath>
#include <numbers>

namespace engine {

// The base is initialised first, so the duration is read before inner is moved into m_inner.
ActionEase::ActionEase(std::shared_ptr<ActionInterval> inner)
    : ActionInterval(inner ? inner->getDuration() : 0.0f), m_inner(std::move(inner)) {
    assert(m_inner && "an ease needs an action to run");
}

void ActionEase::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (m_inner) m_inner->startWithTarget(target);
}

void ActionEase::stop() {
    if (m_inner) m_inner->stop();
    ActionInterval::stop();
}

void ActionEase::update(double t) {
    // Inner actions compare t with exactly 1.0 to write their end values, so the end is not left
    // to a curve's rounding.
    if (m_inner) m_inner->update(t == 1.0 ? 1.0 : ease(t));
}

// EaseIn, EaseOut, EaseInOut

std::shared_ptr<EaseIn> EaseIn::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return std::make_shared<EaseIn>(std::move(inner), rate);
}

EaseIn::EaseIn(std::shared_ptr<ActionInterval> inner, float rate)
    : ActionEase(std::move(inner)), m_rate(rate) {}

// The inner action is cloned too, because it holds its own target and start values and cannot
// serve two nodes at once.
std::shared_ptr<Action> EaseIn::clone() const { return create(m_inner->cloneInterval(), m_rate); }

// With a rate of 2, t = 0.5 gives 0.25, leaving three quarters of the change for the second half.
// For a fractional rate t must not be negative, as pow would give NaN.
double EaseIn::ease(double t) const { return std::pow(t, m_rate); }

std::shared_ptr<EaseOut> EaseOut::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return std::make_shared<EaseOut>(std::move(inner), rate);
}

EaseOut::EaseOut(std::shared_ptr<ActionInterval> inner, float rate)
    : ActionEase(std::move(inner)), m_rate(rate) {}

std::shared_ptr<Action> EaseOut::clone() const { return create(m_inner->cloneInterval(), m_rate); }

// With a rate of 2 this is the square root, so t = 0.25 is already halfway. The rate must not be
// 0.
double EaseOut::ease(double t) const { return std::pow(t, 1.0 / m_rate); }

std::shared_ptr<EaseInOut> EaseInOut::create(std::shared_ptr<ActionInterval> inner, float rate) {
    return std::make_shared<EaseInOut>(std::move(inner), rate);
}

EaseInOut::EaseInOut(std::shared_ptr<ActionInterval> inner, float rate)
    : ActionEase(std::move(inner)), m_rate(rate) {}

std::shared_ptr<Action> EaseInOut::clone() const { return create(m_inner->cloneInterval(), m_rate); }

double EaseInOut::ease(double t) const {
    // u runs over 0..2 and the halves meet at 0.5. With a rate of 2, t = 0.25 gives 0.5 * 0.25 =
    // 0.125, and t = 0.75 gives 1 - 0.125 = 0.875.
    double u = t * 2.0;
    if (u < 1.0) return 0.5 * std::pow(u, m_rate);
    return 1.0 - 0.5 * std::pow(2.0 - u, m_rate);
}

// Sine

std::shared_ptr<EaseSineIn> EaseSineIn::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<EaseSineIn>(std::move(inner));
}

EaseSineIn::EaseSineIn(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}

std::shared_ptr<Action> EaseSineIn::clone() const { return create(m_inner->cloneInterval()); }

// Follows a quarter of a cosine wave: t = 0.5 gives about 0.29.
double EaseSineIn::ease(double t) const { return 1.0 - std::cos(t * std::numbers::pi / 2.0); }

std::shared_ptr<EaseSineOut> EaseSineOut::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<EaseSineOut>(std::move(inner));
}

EaseSineOut::EaseSineOut(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}

std::shared_ptr<Action> EaseSineOut::clone() const { return create(m_inner->cloneInterval()); }

// Follows the first quarter of a sine wave: t = 0.5 gives about 0.71.
double EaseSineOut::ease(double t) const { return std::sin(t * std::numbers::pi / 2.0); }

std::shared_ptr<EaseSineInOut> EaseSineInOut::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<EaseSineInOut>(std::move(inner));
}

EaseSineInOut::EaseSineInOut(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}

std::shared_ptr<Action> EaseSineInOut::clone() const { return create(m_inner->cloneInterval()); }

// Half a cosine wave falls from 1 to -1 and is rescaled to rise from 0 to 1; t = 0.25 gives about
// 0.15.
double EaseSineInOut::ease(double t) const { return -0.5 * (std::cos(std::numbers::pi * t) - 1.0); }

// Back

std::shared_ptr<EaseBackIn> EaseBackIn::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<EaseBackIn>(std::move(inner));
}

EaseBackIn::EaseBackIn(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}

std::shared_ptr<Action> EaseBackIn::clone() const { return create(m_inner->cloneInterval()); }

// Negative while t is below kOvershoot / (kOvershoot + 1), about 0.63. At t = 0.5 it is 0.25 *
// (1.351 - 1.702), about -0.09.
double EaseBackIn::ease(double t) const { return t * t * ((kOvershoot + 1.0) * t - kOvershoot); }

std::shared_ptr<EaseBackOut> EaseBackOut::create(std::shared_ptr<ActionInterval> inner) {
    return std::make_shared<EaseBackOut>(std::move(inner));
}

EaseBackOut::EaseBackOut(std::shared_ptr<ActionInterval> inner) : ActionEase(std::move(inner)) {}

std::shared_ptr<Action> EaseBackOut::clone() const { return create(m_inner->cloneInterval()); }

double EaseBackOut::ease(double t) const {
    // With u running from -1 to 0 this equals 1 minus EaseBackIn's value at 1 - t, so t = 0.5
    // gives about 1.09.
    double u = t - 1.0;
    return u * u * ((kOvershoot + 1.0) * u + kOvershoot) + 1.0;
}

// Elastic

std::shared_ptr<EaseElasticOut> EaseElasticOut::create(std::shared_ptr<ActionInterval> inner, float period) {
    return std::make_shared<EaseElasticOut>(std::move(inner), period);
}

EaseElasticOut::EaseElasticOut(std::shared_ptr<ActionInterval> inner, float period)
    : ActionEase(std::move(inner)), m_period(period) {}

std::shared_ptr<Action> EaseElasticOut::clone() const { return create(m_inner->cloneInterval(), m_period); }

double EaseElasticOut::ease(double t) const {
    // At t = 1 the formula can still be off by up to 2^-10, so both ends are returned as they are.
    if (t == 0.0 || t == 1.0) return t;
    double p = m_period;
    // The quarter period shift starts the sine at -1, which makes the value 0 at t = 0. With a
    // period of 0.3 it first reaches 1 at t = 0.075, and the swing round 1 halves with every 0.1
    // of t.
    return std::pow(2.0, -10.0 * t) * std::sin((t - p / 4.0) * 2.0 * std::numbers::pi / p) + 1.0;
}

}  // namespace engine
