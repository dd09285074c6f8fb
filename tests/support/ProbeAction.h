#pragma once

#include <functional>
#include <memory>

#include "engine/action/Action.h"

namespace kivo::test {

// A test-only action that changes nothing: it counts the steps and the time it is given, calls
// `onStep` (with the time so far) after each step, and is done after `duration` seconds (never when
// the duration is negative). It lets engine tests watch the action manager without real actions.
class ProbeAction : public engine::Action {
public:
    explicit ProbeAction(float duration = -1.0f, std::function<void(ProbeAction&)> onStep = {})
        : m_duration(duration), m_onStep(std::move(onStep)) {}

    static std::shared_ptr<ProbeAction> create(float duration = -1.0f,
                                               std::function<void(ProbeAction&)> onStep = {}) {
        return std::make_shared<ProbeAction>(duration, std::move(onStep));
    }

    std::shared_ptr<engine::Action> clone() const override { return create(m_duration, m_onStep); }
    void startWithTarget(engine::Node* target) override {
        Action::startWithTarget(target);
        ++m_starts;
    }
    void step(float dt) override {
        ++m_steps;
        m_elapsed += dt;
        if (m_onStep) m_onStep(*this);
    }
    bool isDone() const override { return m_duration >= 0.0f && m_elapsed + 1e-5 >= m_duration; }
    void stop() override {
        ++m_stops;
        Action::stop();
    }

    int steps() const { return m_steps; }
    int starts() const { return m_starts; }
    int stops() const { return m_stops; }
    double elapsed() const { return m_elapsed; }

private:
    float m_duration;
    std::function<void(ProbeAction&)> m_onStep;
    int m_steps = 0;
    int m_starts = 0;
    int m_stops = 0;
    double m_elapsed = 0.0;
};

}  // namespace kivo::test
