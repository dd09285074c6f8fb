#pragma once

#include <functional>
#include <string>
#include <vector>

#include "desktop/GrownUpGate.h"
#include "game/host/KivoHostNames.h"

namespace engine {
class HostBridge;
}

namespace desktop {

class PictureFolder;

// The desktop stand-in for the phone host: ads, rewarded videos, host panels, the exit dialog, the
// more-games page, the picture folder, sharing and e-mail.
//
// It registers the host's static methods with the engine's bridge and keeps the state of what the
// host shows; HostOverlay draws that state above the game and feeds touches back. All timing runs on
// game time through update(), so scripts and tests see the same sequence on every run. Notifications
// go through the bridge's queue and reach the game at the start of the next frame.
class HostSimulator {
public:
    // The bridge class under which the host methods are registered.
    static constexpr const char* kBridgeClass = kivo_host::kBridgeClass;
    // Notifications of the reward-video manager.
    static constexpr const char* kVideoReady = kivo_host::kRewardVideoSuccess;
    static constexpr const char* kVideoClosed = kivo_host::kRewardVideoClose;

    struct Timings {
        double videoLoadSeconds = 3.0;     // after start and after each close, until a video is ready
        double videoLengthSeconds = 5.0;   // a shown video closes itself after this
        double interstitialSeconds = 4.0;  // an interstitial closes itself after this
        double toastSeconds = 3.0;
        double gateHoldSeconds = GrownUpGate::kHoldSeconds;
    };

    struct Services {
        PictureFolder* pictures = nullptr;  // null: no writable picture folder
        // Starts a helper program without a shell; false when it is not there or cannot start.
        std::function<bool(const std::vector<std::string>& argv)> startProgram;
        // Called when the exit dialog is answered "yes".
        std::function<void()> quit;
        // Headless, scripted and replayed runs leave the user's desktop alone: a share or e-mail is
        // recorded (a toast in the host layer and a debug line) and no program is started.
        bool recordOnly = false;
    };

    enum class ScreenKind { Interstitial, Video, Exit, Panel, MoreGames, Gate };
    // What a passed grown-up gate opens.
    enum class GateTarget { None, MoreGames, Share, Email };

    struct Screen {
        ScreenKind kind = ScreenKind::Panel;
        std::string title;
        double remaining = -1.0;  // seconds until it closes itself; < 0: stays until closed
        GateTarget target = GateTarget::None;
        std::string picture;  // the file a share or e-mail gate acts on
        GrownUpGate gate;
        unsigned serial = 0;  // tells screens apart: each shown screen gets a new one
    };

    struct Toast {
        std::string text;
        double remaining = 0.0;
    };

    HostSimulator(engine::HostBridge& bridge, Services services, Timings timings);
    HostSimulator(engine::HostBridge& bridge, Services services)
        : HostSimulator(bridge, std::move(services), Timings{}) {}
    HostSimulator(const HostSimulator&) = delete;
    HostSimulator& operator=(const HostSimulator&) = delete;

    // Registers every host method under `cls` (kBridgeClass by default).
    void registerMethods(const std::string& cls = kBridgeClass);

    // Advances the host's clocks by dt seconds of game time.
    void update(double dt);

    // Script control: "video-ready", "video-close", "exit-yes", "exit-no", "close", "gate-pass".
    // False with the reason in `error` for an unknown name or one that does not fit what is shown.
    [[nodiscard]] bool command(const std::string& name, std::string* error = nullptr);
    static const std::vector<std::string>& commandNames();

    // The back key while a host screen is up: it answers "no", cancels or closes the top screen.
    // False when no host screen is up (the key belongs to the game).
    bool back();

    // What is shown.
    bool isBannerShown() const { return m_banner; }
    bool isModal() const { return !m_screens.empty(); }
    const std::vector<Screen>& screens() const { return m_screens; }
    const Screen* topScreen() const { return m_screens.empty() ? nullptr : &m_screens.back(); }
    const std::vector<Toast>& toasts() const { return m_toasts; }
    bool isVideoReady() const { return m_videoReady; }
    // Counts every change of what is shown (not the running clocks), so a view knows when to rebuild.
    unsigned version() const { return m_version; }
    const Timings& timings() const { return m_timings; }
    // The path last handed out by getSDPictures ("" before).
    const std::string& lastPicture() const { return m_lastPicture; }
    // The programs a record-only host would have started, in order.
    const std::vector<std::vector<std::string>>& recordedRequests() const { return m_recorded; }

    // The buttons of the top screen, as the overlay reports them.
    void closeTop();
    void answerExit(bool yes);
    void pressGate();
    void releaseGate();

    // A short message at the bottom of the window that takes no input.
    void showToast(const std::string& text);

    // Host methods, as the bridge calls them.
    void showBanner();
    void hideBanner();
    void showInterstitial(const std::string& title);
    void showRewardVideo();
    void showExit();
    void showPanel();
    void showMoreGames();
    std::string getPicturePath();
    void savePicture();
    void sharePicture();
    void emailPicture();

private:
    void push(Screen screen);
    void pop();
    void closeVideo();
    // Puts up a grown-up gate that opens `target`, acting on `picture` ("" for none), once passed.
    void showGate(const std::string& title, GateTarget target, const std::string& picture);
    // Takes down the gate on top, which has been passed, and opens what it leads to.
    void passGate();
    void openGateTarget(const Screen& gate);
    void changed() { ++m_version; }

    engine::HostBridge& m_bridge;
    Services m_services;
    Timings m_timings;
    bool m_banner = false;
    bool m_videoReady = false;
    double m_videoLoad = 0.0;  // seconds until a video is ready; < 0 while none is loading
    std::vector<Screen> m_screens;
    std::vector<Toast> m_toasts;
    std::string m_lastPicture;
    std::vector<std::vector<std::string>> m_recorded;
    unsigned m_version = 0;
    unsigned m_nextSerial = 1;
};

}  // namespace desktop
