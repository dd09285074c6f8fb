#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/base/Size.h"
#include "engine/base/Vec2.h"

namespace engine {
class App;
class Node;
}  // namespace engine

namespace desktop {

class HostSimulator;

// Draws what the simulated host shows (banner strip, interstitials, the video, the exit dialog, panels,
// the more-games page, the grown-up gate, toasts) as nodes of a layer above the game, and turns
// touches on it into the host's button presses.
//
// The layer is a child of the running scene named "host", at a z-order above anything the game adds,
// so it is drawn last, shows in screenshots and dumps, and its nodes can be named in script paths
// ("host/exit/yes"). It reattaches itself when the game runs another scene.
class HostOverlay {
public:
    static constexpr int kZOrder = 1 << 30;
    static constexpr const char* kLayerName = "host";

    HostOverlay(engine::App& app, HostSimulator& host);
    ~HostOverlay();
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // Brings the nodes up to date with the host's state and the window size. Cheap when nothing changed.
    void sync();

    // Touches of a finger that went down while a host screen was up. Only the top screen's buttons
    // react; everything else on the screen is swallowed.
    void touchBegan(int id, engine::Vec2 point);
    void touchMoved(int id, engine::Vec2 point);
    void touchEnded(int id, engine::Vec2 point);
    void touchCancelled(int id, engine::Vec2 point);

    engine::Node* layer() const { return m_layer.get(); }

private:
    void rebuild();
    void updateClocks();
    engine::Node* buttonAt(engine::Vec2 point) const;
    void press(const std::string& button);

    engine::App& m_app;
    HostSimulator& m_host;
    std::shared_ptr<engine::Node> m_layer;
    engine::Node* m_topScreen = nullptr;  // the top screen's node, owned by the layer
    unsigned m_builtVersion = ~0u;
    unsigned m_builtTopSerial = 0;
    engine::Size m_builtSize;
    int m_shownSeconds = -1;  // the countdown figure last drawn
    // Per finger: the button it went down on ("" for none).
    std::map<int, std::string> m_pressed;
};

}  // namespace desktop
