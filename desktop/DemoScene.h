#pragma once

namespace engine {
class App;
}

namespace desktop {

// A small scene of the engine's own, run when no game is plugged in: a few pictures and labels with
// running actions, buttons that call the host (rewarded video, more games, a photo), a tap counter,
// and the back key handled as a phone game does (host panel first, then the exit dialog).
//
// Nodes a script can name: demo/title, demo/ball, demo/spinner, demo/lamp (its tag counts the taps on
// demo/button), demo/video (green while a video is ready; its tag counts the closed videos),
// demo/more, demo/photo.
class DemoScene {
public:
    // Builds the scene, makes the App run it and shows the banner.
    static void start(engine::App& app);
};

}  // namespace desktop
