#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionInterval.h"

namespace engine {

// A flip-book: picture files shown one after another, each for `delayPerFrame` seconds, the whole
// list `loops` times over (at least once). Shared by the Animate actions that play it.
class Animation {
public:
    static std::shared_ptr<Animation> create(std::vector<std::string> frames, float delayPerFrame,
                                             unsigned loops = 1);
    Animation(std::vector<std::string> frames, float delayPerFrame, unsigned loops);

    const std::vector<std::string>& getFrames() const { return m_frames; }
    float getDelayPerFrame() const { return m_delayPerFrame; }
    unsigned getLoops() const { return m_loops; }
    // When set, the target gets back the picture it had before the animation once it ends or stops
    // (when the animation has shown a frame).
    bool getRestoreOriginalFrame() const { return m_restoreOriginalFrame; }
    void setRestoreOriginalFrame(bool restore) { m_restoreOriginalFrame = restore; }
    // frames x delay x loops.
    float getDuration() const;

private:
    std::vector<std::string> m_frames;
    float m_delayPerFrame = 0.0f;
    unsigned m_loops = 1;
    bool m_restoreOriginalFrame = false;
};

// Plays an Animation on its target: frame k of the run is shown from k x delay seconds on, the last
// frame from the end. Pictures are set through a setter, by default Sprite::setTexture on a Sprite
// target (other targets are left alone); the original picture is the target's getPictureName().
class Animate : public ActionInterval {
public:
    using PictureSetter = std::function<void(Node& target, const std::string& file)>;

    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation);
    static std::shared_ptr<Animate> create(std::shared_ptr<Animation> animation, PictureSetter setter);
    Animate(std::shared_ptr<Animation> animation, PictureSetter setter);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(double t) override;

    const std::shared_ptr<Animation>& getAnimation() const { return m_animation; }

private:
    static constexpr size_t kNoFrame = static_cast<size_t>(-1);

    std::shared_ptr<Animation> m_animation;
    PictureSetter m_setter;
    std::string m_originalPicture;
    // stop() may run while the target is being destroyed; it must then not touch it.
    std::weak_ptr<Node> m_alive;
    size_t m_shownFrame = kNoFrame;
};

}  // namespace engine
