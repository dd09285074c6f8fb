/*
 * Adds up held time between press and release and latches once the hold is complete; from then on
 * neither press nor update changes anything.
 */
#include "desktop/GrownUpGate.h"

#include <algorithm>

namespace desktop {

namespace {
// Summed 1/60 s frames fall a hair short of whole seconds.
constexpr double kEpsilon = 1e-6;
}  // namespace

void GrownUpGate::press() {
    if (m_passed) return;
    m_pressed = true;
    m_held = 0.0;
}

void GrownUpGate::release() {
    m_pressed = false;
    if (!m_passed) m_held = 0.0;
}

bool GrownUpGate::update(double dt) {
    if (!m_pressed || m_passed) return false;
    m_held += dt;
    // With a 3 s hold, 180 frames of 1/60 s may sum to 2.9999999, which still completes it.
    if (m_held + kEpsilon < m_holdSeconds) return false;
    m_passed = true;
    m_pressed = false;
    return true;
}

double GrownUpGate::progress() const {
    if (m_passed) return 1.0;
    return std::clamp(m_held / m_holdSeconds, 0.0, 1.0);
}

double GrownUpGate::remainingSeconds() const {
    return m_passed ? 0.0 : std::max(0.0, m_holdSeconds - m_held);
}

}  // namespace desktop
