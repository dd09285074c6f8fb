/*
 * Turns elapsed seconds into a frame position and has the display pose its bones for it. play()
 * looks up the animation, resets the counters and shows frame 0; advanceTime() then adds up frames
 * until a finite count runs out. stop() only clears the playing flag, so the pose stays.
 */
#include "engine/bones/ArmatureAnimation.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/bones/ArmatureDisplay.h"
#include "engine/format/SkeletonData.h"

namespace engine {

namespace {

constexpr double kFramesPerSecond = 60.0;
// Summed 1/60 s frame times drift by millionths of a frame; this close to a whole frame is on it.
constexpr double kFrameSnap = 1e-3;

}  // namespace

bool ArmatureAnimation::play(const std::string& animation, int playTimes) {
    const AnimationData* data = m_display.getArmatureData().findAnimation(animation);
    if (!data) {
        logError("armature ", m_display.getArmatureData().name, ": no animation \"", animation, "\"");
        return false;
    }
    m_animation = data;
    m_name = animation;
    m_playTimes = playTimes < 0 ? data->playTimes : playTimes;
    m_frames = 0.0;
    m_frameInRound = 0.0;
    m_playing = true;
    m_completed = false;
    m_display.applyPose(m_animation, 0.0);
    return true;
}

void ArmatureAnimation::stop() { m_playing = false; }

int ArmatureAnimation::getCompletedTimes() const {
    if (!m_animation) return 0;
    if (m_completed) return m_playTimes;
    // The margin counts a round that rounding left just short: 59.9995 frames at 30 a round give
    // 2, not 1.
    return static_cast<int>(std::floor((m_frames + kFrameSnap) / m_animation->frames));
}

void ArmatureAnimation::advanceTime(float seconds) {
    if (!m_playing || !m_animation) return;
    m_frames += static_cast<double>(seconds) * kFramesPerSecond;
    const double whole = std::round(m_frames);
    if (std::abs(m_frames - whole) < kFrameSnap) m_frames = whole;
    const double length = m_animation->frames;
    // Two plays of 30 frames end at 60. Any overshoot is cut and the pose held is frame 30, where
    // the modulo below would show frame 0.
    if (m_playTimes > 0 && m_frames >= length * m_playTimes) {
        m_frames = length * m_playTimes;
        m_frameInRound = length;
        m_playing = false;
        m_completed = true;
        m_display.applyPose(m_animation, m_frameInRound);
        // State and pose are final before the callback runs, so it may call play() again; no
        // member is touched after it, as the display may be gone.
        if (m_onComplete) {
            // A copy: the callback may replace itself or destroy the display.
            std::function<void()> callback = m_onComplete;
            callback();
        }
        return;
    }
    m_frameInRound = std::fmod(m_frames, length);
    m_display.applyPose(m_animation, m_frameInRound);
}

}  // namespace engine
