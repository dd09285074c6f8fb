#pragma once

#include <cstdint>
#include <memory>

#include "engine/action/Action.h"
#include "engine/base/Color.h"
#include "engine/base/Vec2.h"

namespace engine {

// An action of finite length. step() adds the frame time to the elapsed time and applies
// update(elapsed / duration). Once the elapsed time is within kEpsilon of the duration the action
// applies t = 1 exactly and is done, so it lands on its end values and finishes on the frame its
// duration names, whatever the float error of the summed frame times.
//
// Composite actions drive their parts through update(t) alone; a part's own elapsed time is unused.
class ActionInterval : public Action {
public:
    static constexpr double kEpsilon = 1e-5;

    float getDuration() const { return m_duration; }
    double getElapsed() const { return m_elapsed; }

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }

    // Applies the state at fraction t of the run: 0 at the start, exactly 1 at the end. An eased run
    // may pass values below 0 or above 1 before its end.
    virtual void update(double t) = 0;

    std::shared_ptr<ActionInterval> cloneInterval() const;

protected:
    explicit ActionInterval(float duration);

private:
    float m_duration = 0.0f;
    double m_elapsed = 0.0;
    bool m_done = false;
};

// Moves by a delta from the position the target has when the action starts.
class MoveBy : public ActionInterval {
public:
    static std::shared_ptr<MoveBy> create(float duration, const Vec2& delta);
    MoveBy(float duration, const Vec2& delta);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_delta;
    Vec2 m_start;
};

class MoveTo : public ActionInterval {
public:
    static std::shared_ptr<MoveTo> create(float duration, const Vec2& position);
    MoveTo(float duration, const Vec2& position);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_end;
    Vec2 m_start;
};

class ScaleTo : public ActionInterval {
public:
    static std::shared_ptr<ScaleTo> create(float duration, float scale);
    static std::shared_ptr<ScaleTo> create(float duration, float scaleX, float scaleY);
    ScaleTo(float duration, float scaleX, float scaleY);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_end;
    Vec2 m_start;
};

// Multiplies the scale the target has when the action starts.
class ScaleBy : public ActionInterval {
public:
    static std::shared_ptr<ScaleBy> create(float duration, float factor);
    static std::shared_ptr<ScaleBy> create(float duration, float factorX, float factorY);
    ScaleBy(float duration, float factorX, float factorY);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_factor;
    Vec2 m_start;
};

// Turns the shorter way round to an angle (degrees, clockwise) and ends exactly on it.
class RotateTo : public ActionInterval {
public:
    static std::shared_ptr<RotateTo> create(float duration, float degrees);
    RotateTo(float duration, float degrees);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float m_end = 0.0f;
    float m_start = 0.0f;
    float m_delta = 0.0f;
};

class RotateBy : public ActionInterval {
public:
    static std::shared_ptr<RotateBy> create(float duration, float degrees);
    RotateBy(float duration, float degrees);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    float m_delta = 0.0f;
    float m_start = 0.0f;
};

// Moves by a delta in `jumps` equal arcs of the given height (negative: arcs downwards). Each arc
// adds height * 4 * f * (1 - f) to the straight path, f running 0..1 within the arc.
class JumpBy : public ActionInterval {
public:
    static std::shared_ptr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
    JumpBy(float duration, const Vec2& delta, float height, int jumps);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_delta;
    float m_height = 0.0f;
    int m_jumps = 1;
    Vec2 m_start;
};

// A jump to a position: arcs as JumpBy, ending exactly on the position.
class JumpTo : public ActionInterval {
public:
    static std::shared_ptr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
    JumpTo(float duration, const Vec2& position, float height, int jumps);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Vec2 m_end;
    float m_height = 0.0f;
    int m_jumps = 1;
    Vec2 m_start;
};

class FadeTo : public ActionInterval {
public:
    static std::shared_ptr<FadeTo> create(float duration, uint8_t opacity);
    FadeTo(float duration, uint8_t opacity);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    uint8_t m_end = 255;
    uint8_t m_start = 255;
};

// A fade to 255.
class FadeIn : public FadeTo {
public:
    static std::shared_ptr<FadeIn> create(float duration);
    explicit FadeIn(float duration);
    std::shared_ptr<Action> clone() const override;
};

// A fade to 0.
class FadeOut : public FadeTo {
public:
    static std::shared_ptr<FadeOut> create(float duration);
    explicit FadeOut(float duration);
    std::shared_ptr<Action> clone() const override;
};

class TintTo : public ActionInterval {
public:
    static std::shared_ptr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
    static std::shared_ptr<TintTo> create(float duration, const Color3B& color);
    TintTo(float duration, const Color3B& color);
    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void update(double t) override;

private:
    Color3B m_end;
    Color3B m_start;
};

// Waits; as a part of a Sequence it delays the parts after it.
class DelayTime : public ActionInterval {
public:
    static std::shared_ptr<DelayTime> create(float duration);
    explicit DelayTime(float duration);
    std::shared_ptr<Action> clone() const override;
    void update(double t) override { (void)t; }
};

}  // namespace engine
