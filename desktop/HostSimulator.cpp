/*
 * Answers the game's host calls with a stack of simulated screens, a banner and toasts, and
 * reports video events back through the bridge. registerMethods() ties bridge methods to the calls
 * that push screens or deal with pictures. update() runs the load clock, the top screen's clock
 * and the toasts, while closeTop(), answerExit() and passGate() take screens away. Sharing, e-mail
 * and the games page go through a gate first, which carries its target and picture until it
 * passes. Pushes, pops and other visible changes end in changed(), but ticking clocks do not.
 */
#include "desktop/HostSimulator.h"

#include <algorithm>

#include "desktop/PictureFolder.h"
#include "engine/base/Log.h"
#include "engine/bridge/HostBridge.h"

namespace desktop {
namespace {
// Summed 1/60 s frames fall a hair short of whole seconds.
constexpr double kEpsilon = 1e-6;
}  // namespace

// The load clock starts full, so the first video becomes ready only after the load time has run in
// update().
HostSimulator::HostSimulator(engine::HostBridge& bridge, Services services, Timings timings)
    : m_bridge(bridge),
      m_services(std::move(services)),
      m_timings(timings),
      m_videoLoad(timings.videoLoadSeconds) {}

void HostSimulator::registerMethods(const std::string& cls) {
    // The registered functions ignore their arguments and capture this, so the simulator must live
    // as long as the bridge may call them.
    auto add = [&](const char* method, const char* signature, std::function<std::string()> fn) {
        m_bridge.registerStaticMethod(cls, method, signature,
                                      [fn = std::move(fn)](const std::vector<std::string>&) { return fn(); });
    };
    // Bridge methods return a string; those without a result return an empty one.
    auto action = [](std::function<void()> fn) {
        return [fn = std::move(fn)] {
            fn();
            return std::string();
        };
    };
    add("showAdmobJNI", kivo_host::kVoidSignature, action([this] { showBanner(); }));
    add("hideAdmobJNI", kivo_host::kVoidSignature, action([this] { hideBanner(); }));
    add("showChartBoostJNI", kivo_host::kVoidSignature,
        action([this] { showInterstitial("Interstitial ad"); }));
    add("showAdmobInterstitialAdJNI", kivo_host::kVoidSignature,
        action([this] { showInterstitial("Full-screen ad"); }));
    add("showRewardVideoJNI", kivo_host::kVoidSignature, action([this] { showRewardVideo(); }));
    add("showExit", kivo_host::kVoidSignature, action([this] { showExit(); }));
    add("showCommon", kivo_host::kVoidSignature, action([this] { showPanel(); }));
    add("onCommon", kivo_host::kVoidSignature, action([this] { showPanel(); }));
    add("onMore", kivo_host::kVoidSignature, action([this] { showMoreGames(); }));
    add(kivo_host::kPicturePathMethod, kivo_host::kStringSignature, [this] { return getPicturePath(); });
    add("savePrintScreen", kivo_host::kVoidSignature, action([this] { savePicture(); }));
    add("sharePrintScreen", kivo_host::kVoidSignature, action([this] { sharePicture(); }));
    add("sendEmailPrintScreen", kivo_host::kVoidSignature, action([this] { emailPicture(); }));
}

void HostSimulator::update(double dt) {
    // A negative load time means that no load is running.
    if (!m_videoReady && m_videoLoad >= 0.0) {
        m_videoLoad -= dt;
        if (m_videoLoad <= kEpsilon) {
            // The state is set before the notification, so a listener that asks for the video
            // straight away finds it ready.
            m_videoLoad = -1.0;
            m_videoReady = true;
            m_bridge.postNotification(kVideoReady);
            changed();
        }
    }
    if (!m_screens.empty()) {
        // Only the top screen's clock runs: a screen covered by another waits.
        Screen& top = m_screens.back();
        if (top.kind == ScreenKind::Gate) {
            // passGate(), like closeVideo() and pop() below, removes the screen that top refers
            // to, so top must not be used after these calls.
            if (top.gate.update(dt)) passGate();
        } else if (top.remaining >= 0.0) {
            top.remaining -= dt;
            if (top.remaining <= kEpsilon) {
                // A video has to end through closeVideo(), which notifies the game and starts the
                // next load; a plain pop() would do neither.
                if (top.kind == ScreenKind::Video) {
                    closeVideo();
                } else {
                    pop();
                }
            }
        }
    }
    bool expired = false;
    for (Toast& toast : m_toasts) {
        toast.remaining -= dt;
        expired = expired || toast.remaining <= kEpsilon;
    }
    if (expired) {
        // The same tolerance as in the loop, so the flag and the removal agree on which toasts are
        // over.
        std::erase_if(m_toasts, [](const Toast& t) { return t.remaining <= kEpsilon; });
        changed();
    }
}

const std::vector<std::string>& HostSimulator::commandNames() {
    static const std::vector<std::string> names = {"video-ready", "video-close", "exit-yes",
                                                   "exit-no",     "close",       "gate-pass"};
    return names;
}

// Returns false with a reason when the command does not fit the current state; error may be null.
bool HostSimulator::command(const std::string& name, std::string* error) {
    auto fail = [&](const std::string& reason) {
        if (error) *error = reason;
        return false;
    };
    const Screen* top = topScreen();
    if (name == "video-ready") {
        m_videoReady = true;
        // Stops the load clock as well. Showing the video clears m_videoReady, and a leftover load
        // time would then run on while it plays.
        m_videoLoad = -1.0;
        m_bridge.postNotification(kVideoReady);
        changed();
        return true;
    }
    if (name == "video-close") {
        if (top && top->kind == ScreenKind::Video) {
            closeVideo();
        } else {
            // A close without a shown video, as a host reports a video that failed to play.
            m_bridge.postNotification(kVideoClosed);
        }
        return true;
    }
    if (name == "exit-yes" || name == "exit-no") {
        if (!top || top->kind != ScreenKind::Exit) return fail("no exit dialog is shown");
        answerExit(name == "exit-yes");
        return true;
    }
    if (name == "close") {
        if (!top) return fail("no host screen is shown");
        closeTop();
        return true;
    }
    if (name == "gate-pass") {
        if (!top || top->kind != ScreenKind::Gate) return fail("no grown-up gate is shown");
        passGate();
        return true;
    }
    std::string known;
    for (const std::string& n : commandNames()) known += (known.empty() ? "" : ", ") + n;
    return fail("unknown host command '" + name + "' (known: " + known + ")");
}

// True means a host screen took the key; false means there was none to close.
bool HostSimulator::back() {
    if (m_screens.empty()) return false;
    closeTop();
    return true;
}

void HostSimulator::closeTop() {
    if (m_screens.empty()) return;
    switch (m_screens.back().kind) {
        case ScreenKind::Video: closeVideo(); break;
        // Closing the exit dialog counts as answering no.
        case ScreenKind::Exit: answerExit(false); break;
        default: pop(); break;
    }
}

void HostSimulator::answerExit(bool yes) {
    // An answer that comes when the dialog is not on top does nothing.
    if (m_screens.empty() || m_screens.back().kind != ScreenKind::Exit) return;
    // The dialog is gone before quit runs.
    pop();
    if (yes && m_services.quit) m_services.quit();
}

void HostSimulator::pressGate() {
    if (!m_screens.empty() && m_screens.back().kind == ScreenKind::Gate) m_screens.back().gate.press();
}

void HostSimulator::releaseGate() {
    if (!m_screens.empty() && m_screens.back().kind == ScreenKind::Gate) m_screens.back().gate.release();
}

void HostSimulator::showToast(const std::string& text) {
    engine::logInfo(text);
    m_toasts.push_back(Toast{text, m_timings.toastSeconds});
    changed();
}

void HostSimulator::showBanner() {
    if (m_banner) return;
    m_banner = true;
    changed();
}

void HostSimulator::hideBanner() {
    if (!m_banner) return;
    m_banner = false;
    changed();
}

void HostSimulator::showInterstitial(const std::string& title) {
    Screen screen;
    screen.kind = ScreenKind::Interstitial;
    screen.title = title;
    screen.remaining = m_timings.interstitialSeconds;
    push(std::move(screen));
}

void HostSimulator::showRewardVideo() {
    if (!m_videoReady) {
        // Nothing to show: the host answers at once, as a video that failed to play.
        m_bridge.postNotification(kVideoClosed);
        return;
    }
    // A video is used up when it starts; the next load waits for closeVideo().
    m_videoReady = false;
    Screen screen;
    screen.kind = ScreenKind::Video;
    screen.title = "Rewarded video";
    screen.remaining = m_timings.videoLengthSeconds;
    push(std::move(screen));
}

void HostSimulator::closeVideo() {
    const auto it = std::find_if(m_screens.rbegin(), m_screens.rend(),
                                 [](const Screen& s) { return s.kind == ScreenKind::Video; });
    if (it == m_screens.rend()) return;
    // A reverse iterator's base lies one past its element, so stepping on first gives the element
    // itself. With the video at index 1 of three, it.base() is index 2 and std::next(it).base() is
    // index 1.
    m_screens.erase(std::next(it).base());
    changed();
    // Sent after the removal, so a screen opened by a listener goes onto a stack without the
    // video.
    m_bridge.postNotification(kVideoClosed);
    // Skipped when the video-ready command has already supplied the next video during this one.
    if (!m_videoReady) m_videoLoad = m_timings.videoLoadSeconds;
}

void HostSimulator::showExit() {
    // Repeated calls do not stack dialogs.
    if (!m_screens.empty() && m_screens.back().kind == ScreenKind::Exit) return;
    Screen screen;
    screen.kind = ScreenKind::Exit;
    screen.title = "Leave the game?";
    push(std::move(screen));
}

void HostSimulator::showPanel() {
    Screen screen;
    screen.kind = ScreenKind::Panel;
    screen.title = "Kivo";
    push(std::move(screen));
}

void HostSimulator::showMoreGames() { showGate("More games", GateTarget::MoreGames, {}); }

// The path is kept because the save, share and e-mail calls bring none of their own, so this must
// be called before them. It is empty when there is no picture folder or the folder gives no path.
std::string HostSimulator::getPicturePath() {
    m_lastPicture = m_services.pictures ? m_services.pictures->nextPath() : std::string();
    if (m_lastPicture.empty()) engine::logWarning("no writable picture folder; the picture is not saved");
    return m_lastPicture;
}

void HostSimulator::savePicture() {
    showToast(m_lastPicture.empty() ? std::string("No picture to save") : "Saved to " + m_lastPicture);
}

void HostSimulator::sharePicture() { showGate("Share", GateTarget::Share, m_lastPicture); }

void HostSimulator::emailPicture() { showGate("E-mail", GateTarget::Email, m_lastPicture); }

void HostSimulator::showGate(const std::string& title, GateTarget target, const std::string& picture) {
    Screen screen;
    screen.kind = ScreenKind::Gate;
    screen.title = title;
    screen.target = target;
    screen.picture = picture;
    // A fresh gate per screen, so no hold carries over from an earlier one.
    screen.gate = GrownUpGate(m_timings.gateHoldSeconds);
    push(std::move(screen));
}

// The top screen must be a gate; both callers check this first.
void HostSimulator::passGate() {
    // A copy: the gate's screen goes before what it opens is shown.
    const Screen gate = m_screens.back();
    pop();
    openGateTarget(gate);
}

void HostSimulator::openGateTarget(const Screen& gate) {
    // What a program would do with the picture; in a record-only run it is only noted.
    auto hand = [&](const char* verb, std::vector<std::string> argv) {
        // Checked before anything else, so no program is started or recorded without a file.
        if (gate.picture.empty()) {
            showToast(std::string("No picture to ") + verb);
            return;
        }
        if (m_services.recordOnly) {
            std::string command;
            // Joined only for the log. The words stay separate in argv, so a path with spaces
            // remains one argument.
            for (const std::string& word : argv) command += (command.empty() ? "" : " ") + word;
            engine::logDebug("host: recorded, not started: ", command);
            m_recorded.push_back(std::move(argv));
            showToast(std::string("Would ") + verb + " " + gate.picture);
            return;
        }
        // An unset startProgram must not be called, as an empty std::function throws; the check
        // comes first. Without it, or when it reports failure, the toast shows where the picture
        // is.
        if (!m_services.startProgram || !m_services.startProgram(argv))
            showToast("Picture at " + gate.picture);
    };
    switch (gate.target) {
        case GateTarget::MoreGames: {
            Screen page;
            page.kind = ScreenKind::MoreGames;
            page.title = "More games";
            push(std::move(page));
            break;
        }
        case GateTarget::Share: hand("share", {"xdg-open", gate.picture}); break;
        case GateTarget::Email: hand("send", {"xdg-email", "--attach", gate.picture}); break;
        case GateTarget::None: break;
    }
}

void HostSimulator::push(Screen screen) {
    // Numbered here, the one place where screens join the stack; the overlay tells a new top
    // screen from a redrawn one by this number.
    screen.serial = m_nextSerial++;
    m_screens.push_back(std::move(screen));
    changed();
}

void HostSimulator::pop() {
    // An empty stack is left alone and counts as no change.
    if (m_screens.empty()) return;
    m_screens.pop_back();
    changed();
}

}  // namespace desktop
