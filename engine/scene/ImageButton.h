#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/Sprite.h"

namespace engine {

// A tappable picture, the item of a Menu. It shows its normal picture, the pressed one while a
// finger holds it and the disabled one while disabled; an empty pressed or disabled name means the
// normal picture. A pressed button whose pressed picture is the normal one is tinted grey instead.
class ImageButton : public Sprite {
public:
    using Callback = std::function<void(ImageButton*)>;

    // Null when the normal picture is missing; a missing pressed or disabled picture falls back to
    // the normal one.
    static std::shared_ptr<ImageButton> create(const std::string& normalFile,
                                               const std::string& pressedFile = "",
                                               const std::string& disabledFile = "", Callback callback = {});
    const char* getTypeName() const override { return "ImageButton"; }

    void setCallback(Callback callback) { m_callback = std::move(callback); }

    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // The pressed look; the Menu sets it while a finger is on the button.
    void setPressed(bool pressed);
    bool isPressed() const { return m_pressed; }
    // Runs the callback when enabled, as a completed tap does.
    void activate();

    const std::string& getNormalFile() const { return m_normalFile; }
    const std::string& getPressedFile() const { return m_pressedFile; }
    const std::string& getDisabledFile() const { return m_disabledFile; }

    // Keeps the colour set from outside apart from the pressed tint.
    void setColor(const Color3B& color) override;

protected:
    bool initWithFiles(const std::string& normalFile, const std::string& pressedFile,
                       const std::string& disabledFile);

private:
    void updateLook();

    std::string m_normalFile;
    std::string m_pressedFile;
    std::string m_disabledFile;
    Callback m_callback;
    bool m_enabled = true;
    bool m_pressed = false;
    Color3B m_baseColor = Color3B::WHITE;
};

}  // namespace engine
