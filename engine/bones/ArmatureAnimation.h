#pragma once

#include <functional>
#include <string>

namespace engine {

class ArmatureDisplay;
struct AnimationData;

// Plays the animations of one armature display, driven by the display's per-frame update at 60
// animation frames a second. One play of an animation of N frames runs from frame 0 to frame N in
// N / 60 s; keys are blended linearly.
class ArmatureAnimation {
public:
    explicit ArmatureAnimation(ArmatureDisplay& display) : m_display(display) {}
    ArmatureAnimation(const ArmatureAnimation&) = delete;
    ArmatureAnimation& operator=(const ArmatureAnimation&) = delete;

    // Starts `animation` from its first frame. playTimes: 0 loops forever; N > 0 plays N times and
    // then holds the last frame; -1 uses the animation's own count (its "playTimes" in the data
    // file, 0 = loop when the file gives none). False (one line on stderr) for an unknown name.
    bool play(const std::string& animation, int playTimes = -1);
    // Holds the current pose.
    void stop();

    bool isPlaying() const { return m_playing; }
    // True once a finite play has run all its rounds.
    bool isCompleted() const { return m_completed; }
    const std::string& getLastAnimationName() const { return m_name; }
    // The count in force (after resolving -1); 0 for a loop.
    int getPlayTimes() const { return m_playTimes; }
    // Rounds played to their end so far.
    int getCompletedTimes() const;
    // The frame shown within the current round, 0..frames.
    double getCurrentFrame() const { return m_frameInRound; }

    // Called once when a finite play completes. It may remove the display.
    void setCompleteCallback(std::function<void()> callback) { m_onComplete = std::move(callback); }

    // Moves the animation on by `seconds` and poses the bones.
    void advanceTime(float seconds);

private:
    ArmatureDisplay& m_display;
    const AnimationData* m_animation = nullptr;
    std::string m_name;
    int m_playTimes = 0;
    double m_frames = 0.0;        // frames played since play()
    double m_frameInRound = 0.0;  // the frame shown
    bool m_playing = false;
    bool m_completed = false;
    std::function<void()> m_onComplete;
};

}  // namespace engine
