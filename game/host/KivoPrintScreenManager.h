#pragma once

#include <functional>
#include <memory>
#include <utility>

namespace engine {
class RenderTexture;
}

// Takes the picture of the scene that the photo frame shows, writes it once for the host and asks
// the host to save, share or e-mail it.
class KivoPrintScreenManager {
public:
    static KivoPrintScreenManager* getInstance();

    enum Mode { MODE_NONE = 0, MODE_SAVE = 1, MODE_SHARE = 2, MODE_EMAIL = 3 };

    // Draws the background, main and dialog root layers into the window-sized capture and returns it
    // (null without a running game). The effect layer and the button bar are not in the picture.
    // Starts a new capture: the next request writes the file again.
    std::shared_ptr<engine::RenderTexture> printScreen();

    void savePrintScreen();
    void sharePrintScreen();
    void sendEmailPrintScreen();
    // Writes the capture to the path the host hands out (only once per capture), then, 0.3 s later
    // on the running scene, asks the host to act on it. An empty path, or a picture that cannot be
    // written there, stops the request and leaves the capture unwritten.
    void beginSavePrintScreen();
    // Calls the host method of the current mode.
    void savePrintScreening();

    const std::shared_ptr<engine::RenderTexture>& getCapture() const { return m_capture; }
    bool getIsWritten() const { return m_written; }
    Mode getMode() const { return m_mode; }
    // Called each time the host took a picture (saved, shared or mailed it).
    void setOnPictureTaken(std::function<void()> callBack) { m_onPictureTaken = std::move(callBack); }

    static constexpr float kHostDelaySeconds = 0.3f;

private:
    static void callModeHost(Mode mode);

    std::shared_ptr<engine::RenderTexture> m_capture;
    bool m_written = false;
    Mode m_mode = MODE_NONE;
    std::function<void()> m_onPictureTaken;
};
