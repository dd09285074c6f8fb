#pragma once

namespace desktop {

// The check in front of host screens that lead out of the game: the button must be held down without
// a break for a few seconds of game time. Taps, however many, never add up: every release before the
// time is up starts the count again.
class GrownUpGate {
public:
    static constexpr double kHoldSeconds = 3.0;

    explicit GrownUpGate(double holdSeconds = kHoldSeconds) : m_holdSeconds(holdSeconds) {}

    void press();
    // The finger left the button or was lifted.
    void release();
    // Advances the hold by dt seconds while pressed; true on the update that completes it.
    bool update(double dt);

    double holdSeconds() const { return m_holdSeconds; }
    bool isPressed() const { return m_pressed; }
    bool isPassed() const { return m_passed; }
    // 0..1 of the hold, for the progress bar.
    double progress() const;
    double remainingSeconds() const;

private:
    double m_holdSeconds;
    double m_held = 0.0;
    bool m_pressed = false;
    bool m_passed = false;
};

}  // namespace desktop
