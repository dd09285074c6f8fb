/*
 * Turns the fraction of a run into a picture of a flip-book. update() works out which frame is due
 * and calls the setter only when it differs from the one shown; startWithTarget() notes the
 * target's picture beforehand, and stop() may put it back. The Animation holds the frames and
 * timing and can be shared, while each Animate keeps its own playing state.
 */
#include "engine/action/Animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/Sprite.h"

namespace engine {

std::shared_ptr<Animation> Animation::create(std::vector<std::string> frames, float delayPerFrame,
                                             unsigned loops) {
    return std::make_shared<Animation>(std::move(frames), delayPerFrame, loops);
}

Animation::Animation(std::vector<std::string> frames, float delayPerFrame, unsigned loops)
    : m_frames(std::move(frames)),
      m_delayPerFrame(std::max(delayPerFrame, 0.0f)),
      m_loops(std::max(loops, 1u)) {}

// Three pictures at 0.5 s played twice last 3 s. The product is formed in double and rounded to
// float once.
float Animation::getDuration() const {
    return static_cast<float>(static_cast<double>(m_delayPerFrame) * static_cast<double>(m_frames.size()) *
                              m_loops);
}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation) {
    return create(std::move(animation), nullptr);
}

std::shared_ptr<Animate> Animate::create(std::shared_ptr<Animation> animation, PictureSetter setter) {
    if (!setter) {
        setter = [](Node& target, const std::string& file) {
            if (auto* sprite = dynamic_cast<Sprite*>(&target)) sprite->setTexture(file);
        };
    }
    return std::make_shared<Animate>(std::move(animation), std::move(setter));
}

// The base is initialised before the members, so the duration is read before the pointer is moved
// from. It is fixed from then on.
Animate::Animate(std::shared_ptr<Animation> animation, PictureSetter setter)
    : ActionInterval(animation ? animation->getDuration() : 0.0f),
      m_animation(std::move(animation)),
      m_setter(std::move(setter)) {}

// The copy shares the Animation, so a later setRestoreOriginalFrame() affects both.
std::shared_ptr<Action> Animate::clone() const { return std::make_shared<Animate>(m_animation, m_setter); }

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_alive = target->weak_from_this();
    m_originalPicture = target->getPictureName();
    m_shownFrame = kNoFrame;
}

void Animate::stop() {
    std::shared_ptr<Node> target = m_alive.lock();
    const bool changed = m_shownFrame != kNoFrame;
    // A shown frame means update() got past its null checks, so m_animation and m_setter are set
    // here.
    if (changed && target && m_target && m_animation->getRestoreOriginalFrame() &&
        !m_originalPicture.empty()) {
        m_setter(*target, m_originalPicture);
    }
    m_alive.reset();
    // Forgetting the shown frame makes a second stop() leave the picture alone.
    m_shownFrame = kNoFrame;
    ActionInterval::stop();
}

void Animate::update(double t) {
    if (!m_target || !m_animation || !m_setter) return;
    const auto& frames = m_animation->getFrames();
    if (frames.empty()) return;
    const size_t total = frames.size() * m_animation->getLoops();
    const double delay = m_animation->getDelayPerFrame();
    size_t index = total - 1;
    // At the end, or with no delay to divide by, the last frame stands. An eased t below 0 counts
    // as 0.
    if (t < 1.0 && delay > 0.0) {
        double now = std::max(t, 0.0) * getDuration();
        // With 3 frames, 2 loops and a delay of 0.1 s, t = 0.5 gives 0.3 s, index 3, and so frame
        // 0 of the second loop. kEpsilon keeps float error from leaving a time just short of a
        // frame's start on the frame before.
        index = std::min(static_cast<size_t>(std::floor((now + kEpsilon) / delay)), total - 1);
    }
    const size_t frame = index % frames.size();
    if (frame == m_shownFrame) return;
    m_shownFrame = frame;
    m_setter(*m_target, frames[frame]);
}

}  // namespace engine
