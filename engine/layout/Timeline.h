#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/action/Action.h"

namespace engine {

class LayoutDocument;

// The timeline animation of a layout file, run as an action on a node tree built from the same
// file (node->runAction(timeline)). Frames run at 60 a second from the frame clock; a timeline of
// N frames plays frame 0 to frame N, so a run from frame 0 lasts N / 60 s and lands exactly on the
// last keys' values. Keys blend with the ease of the key they start from; visible and picture
// tracks step.
//
// Tracks find their nodes when the action starts: each step of a track's chain is the child with
// the name and tag of the layout's node (the n-th such child when siblings share both). A node that
// is missing then, or gone later, is skipped. The action stops with its node; a timeline that
// plays once is done after its last frame, a looping one never is.
class Timeline : public Action {
public:
    static constexpr int kFramesPerSecond = 60;

    // The timeline of a layout file found through the search paths; null (and one line on stderr)
    // when the file fails to load or has no timeline.
    static std::shared_ptr<Timeline> create(const std::string& file);
    static std::shared_ptr<Timeline> createFromMemory(const uint8_t* data, size_t size);
    static std::shared_ptr<Timeline> createFromDocument(const LayoutDocument& document,
                                                        const std::string& what);

    std::shared_ptr<Action> clone() const override;
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return m_done; }
    void stop() override;

    // Length in frames.
    int getDuration() const;
    // Whether the layout asks for the timeline to loop (what gotoFrameAndPlay(int) uses).
    bool isLoopByDefault() const;

    // Plays from `startFrame` (clamped to 0..duration) on; a loop returns to `startFrame` each time it
    // reaches the last frame. Applies the start frame at once when the action is running.
    void gotoFrameAndPlay(int startFrame, bool loop);
    void gotoFrameAndPlay(int startFrame);
    // Shows `frame` and holds there.
    void gotoFrameAndPause(int frame);
    void pause() { m_playing = false; }
    void resume();

    // The frame shown, 0..duration.
    int getCurrentFrame() const;
    bool isPlaying() const { return m_playing; }
    bool isLooping() const { return m_loop; }

    // Called each time the last frame is reached (every round of a loop). It may stop the timeline
    // or remove its node.
    void setLastFrameCallFunc(std::function<void()> callback) { m_lastFrameCallback = std::move(callback); }
    void clearLastFrameCallFunc() { m_lastFrameCallback = nullptr; }

    struct Data;
    explicit Timeline(std::shared_ptr<const Data> data);

private:
    struct Binding {
        std::weak_ptr<Node> node;
        int lastStep = -1;  // the key a stepped track showed last, -1 when none yet
    };

    void bindTracks();
    void apply();

    std::shared_ptr<const Data> m_data;
    std::vector<Binding> m_bindings;  // one per track, while running
    double m_frame = 0.0;             // position in frames
    int m_startFrame = 0;
    bool m_loop = false;
    bool m_playing = false;
    bool m_done = false;
    std::function<void()> m_lastFrameCallback;
};

}  // namespace engine
