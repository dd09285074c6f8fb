/*
 * Turns elapsed seconds into progress and applies it to a node's position, scale, rotation,
 * opacity or colour. step() keeps the clock and calls update(t); composites and eases call
 * update() directly with a t of their own, which an ease can take outside 0..1. The actions that
 * change the node read its state in startWithTarget() and compute each value from that start, so
 * rounding does not build up from step to step. At exactly t = 1 they write the end value itself,
 * and they do nothing once stop() has cleared m_target.
 */
#include "engine/action/ActionInterval.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

// t is not clamped, so an overshooting ease passes the end: from 10 to 20, t = 1.1 gives 21.
float lerp(float a, float b, double t) { return static_cast<float>(a + (static_cast<double>(b) - a) * t); }

Vec2 lerp(const Vec2& a, const Vec2& b, double t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }

// Eased runs can overshoot; a byte stays within 0..255.
uint8_t lerpByte(uint8_t a, uint8_t b, double t) {
    // Doubles allow falling values and overshoot: 200 to 100 at t = 0.25 gives 175. The clamp must
    // come before the cast, since converting an out-of-range double to a byte is undefined.
    double v = std::round(a + (static_cast<double>(b) - a) * t);
    return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

Color3B lerp(const Color3B& a, const Color3B& b, double t) {
    return {lerpByte(a.r, b.r, t), lerpByte(a.g, b.g, t), lerpByte(a.b, b.b, t)};
}

// The offset of the arcs of a jump at fraction t of the run.
float jumpLift(double t, float height, int jumps) {
    if (jumps <= 0) return 0.0f;
    // frac is the place within the current jump. With two jumps of height 40, t = 0.125 gives frac
    // 0.25 and a lift of 40 * 4 * 0.25 * 0.75 = 30, and t = 0.25 is the top at 40.
    double frac = std::fmod(t * jumps, 1.0);
    // fmod keeps the sign of its first argument, so the negative t of an ease that pulls back is
    // moved into 0..1: -0.25 becomes 0.75.
    if (frac < 0.0) frac += 1.0;
    return static_cast<float>(height * 4.0 * frac * (1.0 - frac));
}

}  // namespace

// A negative duration counts as 0, so the action finishes on its first step.
ActionInterval::ActionInterval(float duration) : m_duration(std::max(duration, 0.0f)) {}

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    // Resetting the clock lets one object run many times, as RepeatForever does with its inner
    // action.
    m_elapsed = 0.0;
    m_done = false;
}

void ActionInterval::step(float dt) {
    if (m_done) return;
    m_elapsed += dt;
    double t = 1.0;
    // Coming within kEpsilon of the end counts as the end, so rounding does not cost an extra
    // step. A duration of 0 fails this test and so avoids the division.
    if (m_elapsed < m_duration - kEpsilon) t = std::clamp(m_elapsed / m_duration, 0.0, 1.0);
    // Set before update(), because a callback there may restart the action, and its cleared m_done
    // must not be overwritten.
    m_done = t >= 1.0;
    update(t);
}

std::shared_ptr<ActionInterval> ActionInterval::cloneInterval() const {
    // The cast is unchecked, so clone() of every interval action must return an ActionInterval.
    return std::static_pointer_cast<ActionInterval>(clone());
}

// MoveBy

std::shared_ptr<MoveBy> MoveBy::create(float duration, const Vec2& delta) {
    return std::make_shared<MoveBy>(duration, delta);
}

MoveBy::MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), m_delta(delta) {}

// Only the parameters are copied; the start position is read when the clone itself is started.
std::shared_ptr<Action> MoveBy::clone() const { return create(getDuration(), m_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start of the run and not at creation, since earlier parts of a sequence may
    // still move the node.
    m_start = target->getPosition();
}

void MoveBy::update(double t) {
    if (!m_target) return;
    // The sum is written directly because a + (b - a) need not give exactly b in floating point.
    if (t == 1.0) {
        m_target->setPosition(m_start + m_delta);
        return;
    }
    m_target->setPosition(lerp(m_start, m_start + m_delta, t));
}

// MoveTo

std::shared_ptr<MoveTo> MoveTo::create(float duration, const Vec2& position) {
    return std::make_shared<MoveTo>(duration, position);
}

MoveTo::MoveTo(float duration, const Vec2& position) : ActionInterval(duration), m_end(position) {}

std::shared_ptr<Action> MoveTo::clone() const { return create(getDuration(), m_end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void MoveTo::update(double t) {
    if (!m_target) return;
    // Each update overwrites the position, so changes made to it by others during the run are
    // lost, and two moves on one node do not add up.
    m_target->setPosition(t == 1.0 ? m_end : lerp(m_start, m_end, t));
}

// ScaleTo

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scale) {
    return std::make_shared<ScaleTo>(duration, scale, scale);
}

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float scaleX, float scaleY) {
    return std::make_shared<ScaleTo>(duration, scaleX, scaleY);
}

ScaleTo::ScaleTo(float duration, float scaleX, float scaleY)
    : ActionInterval(duration), m_end(scaleX, scaleY) {}

std::shared_ptr<Action> ScaleTo::clone() const { return create(getDuration(), m_end.x, m_end.y); }

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = {target->getScaleX(), target->getScaleY()};
}

void ScaleTo::update(double t) {
    if (!m_target) return;
    // Overshoot applies here too: shrinking from 1 to 0, t = 1.1 gives a scale of -0.1.
    Vec2 s = t == 1.0 ? m_end : lerp(m_start, m_end, t);
    m_target->setScale(s.x, s.y);
}

// ScaleBy

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factor) {
    return std::make_shared<ScaleBy>(duration, factor, factor);
}

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float factorX, float factorY) {
    return std::make_shared<ScaleBy>(duration, factorX, factorY);
}

ScaleBy::ScaleBy(float duration, float factorX, float factorY)
    : ActionInterval(duration), m_factor(factorX, factorY) {}

std::shared_ptr<Action> ScaleBy::clone() const { return create(getDuration(), m_factor.x, m_factor.y); }

void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = {target->getScaleX(), target->getScaleY()};
}

void ScaleBy::update(double t) {
    if (!m_target) return;
    // The factor multiplies the scale found at the start: 0.5 with a factor of 3 ends at 1.5, and
    // a start of 0 stays at 0.
    Vec2 end{m_start.x * m_factor.x, m_start.y * m_factor.y};
    Vec2 s = t == 1.0 ? end : lerp(m_start, end, t);
    m_target->setScale(s.x, s.y);
}

// RotateTo

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    return std::make_shared<RotateTo>(duration, degrees);
}

RotateTo::RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}

std::shared_ptr<Action> RotateTo::clone() const { return create(getDuration(), m_end); }

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
    // The turn in (-180, 180]: the end angle and end - delta show the same way round.
    double delta = std::fmod(static_cast<double>(m_end) - m_start, 360.0);
    // From 350 to 10 the difference is -340, which becomes 20, so the node turns 20 degrees on
    // through 360 and not 340 back. A half turn either way comes out as +180.
    if (delta > 180.0) delta -= 360.0;
    if (delta <= -180.0) delta += 360.0;
    m_delta = static_cast<float>(delta);
}

void RotateTo::update(double t) {
    if (!m_target) return;
    // In the turn from 350 to 10 the values climb towards 370, and the last update writes 10, the
    // same direction, so the next action reads the angle that was asked for.
    m_target->setRotation(t == 1.0 ? m_end : static_cast<float>(m_start + m_delta * t));
}

// RotateBy

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    return std::make_shared<RotateBy>(duration, degrees);
}

RotateBy::RotateBy(float duration, float degrees) : ActionInterval(duration), m_delta(degrees) {}

std::shared_ptr<Action> RotateBy::clone() const { return create(getDuration(), m_delta); }

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getRotation();
}

void RotateBy::update(double t) {
    if (!m_target) return;
    // Unlike RotateTo, the turn is not shortened: 720 degrees makes two full turns and leaves the
    // rotation 720 higher.
    m_target->setRotation(t == 1.0 ? m_start + m_delta : static_cast<float>(m_start + m_delta * t));
}

// JumpBy

std::shared_ptr<JumpBy> JumpBy::create(float duration, const Vec2& delta, float height, int jumps) {
    return std::make_shared<JumpBy>(duration, delta, height, jumps);
}

JumpBy::JumpBy(float duration, const Vec2& delta, float height, int jumps)
    : ActionInterval(duration), m_delta(delta), m_height(height), m_jumps(jumps) {}

std::shared_ptr<Action> JumpBy::clone() const { return create(getDuration(), m_delta, m_height, m_jumps); }

void JumpBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpBy::update(double t) {
    if (!m_target) return;
    // At the end the last arc is back on the straight line, so no lift is added.
    if (t == 1.0) {
        m_target->setPosition(m_start + m_delta);
        return;
    }
    // The lift is added to the straight path. One jump of height 40 over (100, 0) is at (50, 40)
    // from the start at t = 0.5. With no jumps the node slides along the line.
    Vec2 p = lerp(m_start, m_start + m_delta, t);
    p.y += jumpLift(t, m_height, m_jumps);
    m_target->setPosition(p);
}

// JumpTo

std::shared_ptr<JumpTo> JumpTo::create(float duration, const Vec2& position, float height, int jumps) {
    return std::make_shared<JumpTo>(duration, position, height, jumps);
}

JumpTo::JumpTo(float duration, const Vec2& position, float height, int jumps)
    : ActionInterval(duration), m_end(position), m_height(height), m_jumps(jumps) {}

std::shared_ptr<Action> JumpTo::clone() const { return create(getDuration(), m_end, m_height, m_jumps); }

void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void JumpTo::update(double t) {
    if (!m_target) return;
    if (t == 1.0) {
        m_target->setPosition(m_end);
        return;
    }
    // The line runs to a fixed point, so a node already there jumps on the spot.
    Vec2 p = lerp(m_start, m_end, t);
    p.y += jumpLift(t, m_height, m_jumps);
    m_target->setPosition(p);
}

// FadeTo, FadeIn, FadeOut

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    return std::make_shared<FadeTo>(duration, opacity);
}

FadeTo::FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_end(opacity) {}

std::shared_ptr<Action> FadeTo::clone() const { return create(getDuration(), m_end); }

void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getOpacity();
}

void FadeTo::update(double t) {
    if (!m_target) return;
    // From 255 to 0, t = 0.5 gives 127.5, which rounds to 128; overshoot is held within the byte's
    // range.
    m_target->setOpacity(t == 1.0 ? m_end : lerpByte(m_start, m_end, t));
}

std::shared_ptr<FadeIn> FadeIn::create(float duration) { return std::make_shared<FadeIn>(duration); }

// The fade starts from the node's current opacity and not from 0, so a node already at 255 shows
// no change.
FadeIn::FadeIn(float duration) : FadeTo(duration, 255) {}

// Overridden so that the copy is a FadeIn as well; the inherited clone() would return a plain
// FadeTo.
std::shared_ptr<Action> FadeIn::clone() const { return create(getDuration()); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) { return std::make_shared<FadeOut>(duration); }

FadeOut::FadeOut(float duration) : FadeTo(duration, 0) {}

std::shared_ptr<Action> FadeOut::clone() const { return create(getDuration()); }

// TintTo

std::shared_ptr<TintTo> TintTo::create(float duration, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(duration, Color3B{r, g, b});
}

std::shared_ptr<TintTo> TintTo::create(float duration, const Color3B& color) {
    return std::make_shared<TintTo>(duration, color);
}

TintTo::TintTo(float duration, const Color3B& color) : ActionInterval(duration), m_end(color) {}

std::shared_ptr<Action> TintTo::clone() const { return create(getDuration(), m_end); }

void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getColor();
}

void TintTo::update(double t) {
    if (!m_target) return;
    // Each channel is blended and clamped separately, so one may reach its limit before the others
    // during an overshoot.
    m_target->setColor(t == 1.0 ? m_end : lerp(m_start, m_end, t));
}

// DelayTime

std::shared_ptr<DelayTime> DelayTime::create(float duration) { return std::make_shared<DelayTime>(duration); }

// In a Sequence the duration moves the later parts back: a fade after a 2 second delay starts at 2
// seconds.
DelayTime::DelayTime(float duration) : ActionInterval(duration) {}

std::shared_ptr<Action> DelayTime::clone() const { return create(getDuration()); }

}  // namespace engine
