/*
 * Derives a button's picture and colour from its enabled and pressed flags. The setters for those
 * flags and for the colour store their value and then call updateLook, which works out the whole
 * look afresh, so no state depends on the one shown before.
 */
#include "engine/scene/ImageButton.h"

#include "engine/app/App.h"
#include "engine/resource/FileSystem.h"

namespace engine {
namespace {
// Scales one 0-255 channel by another, rounded to nearest: 200 and 128 give (25600 + 127) / 255 =
// 100.
uint8_t multiply(uint8_t a, uint8_t b) { return static_cast<uint8_t>((a * b + 127) / 255); }
}  // namespace

std::shared_ptr<ImageButton> ImageButton::create(const std::string& normalFile,
                                                 const std::string& pressedFile,
                                                 const std::string& disabledFile, Callback callback) {
    auto button = std::make_shared<ImageButton>();
    if (!button->initWithFiles(normalFile, pressedFile, disabledFile)) return nullptr;
    button->m_callback = std::move(callback);
    return button;
}

bool ImageButton::initWithFiles(const std::string& normalFile, const std::string& pressedFile,
                                const std::string& disabledFile) {
    if (!Sprite::init() || !setTexture(normalFile)) return false;
    m_normalFile = normalFile;
    App* app = getApp();
    // Unusable names are replaced by the normal one here, so updateLook can detect a missing
    // pressed picture by comparing names.
    auto usable = [&](const std::string& file) {
        return !file.empty() && app && app->fileSystem().isFileExist(file) ? file : normalFile;
    };
    m_pressedFile = usable(pressedFile);
    m_disabledFile = usable(disabledFile);
    return true;
}

void ImageButton::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    m_enabled = enabled;
    // Dropping the press here keeps the button from coming back pressed when it is enabled again.
    if (!enabled) m_pressed = false;
    updateLook();
}

void ImageButton::setPressed(bool pressed) {
    if (pressed && !m_enabled) pressed = false;
    if (pressed == m_pressed) return;
    m_pressed = pressed;
    updateLook();
}

void ImageButton::activate() {
    if (!m_enabled || !m_callback) return;
    // The callback may remove this button, or replace the callback itself.
    std::shared_ptr<Node> keep = sharedFromThis();
    // Running a copy keeps the function alive even if setCallback replaces m_callback during the
    // call.
    Callback callback = m_callback;
    callback(this);
}

void ImageButton::setColor(const Color3B& color) {
    m_baseColor = color;
    updateLook();
}

void ImageButton::updateLook() {
    const std::string& file = !m_enabled ? m_disabledFile : m_pressed ? m_pressedFile : m_normalFile;
    if (file != getFileName()) setTexture(file);
    Color3B shown = m_baseColor;
    if (m_pressed && m_pressedFile == m_normalFile) {
        shown = {multiply(shown.r, Color3B::GRAY.r), multiply(shown.g, Color3B::GRAY.g),
                 multiply(shown.b, Color3B::GRAY.b)};
    }
    // Calls the base version: this class's setColor would store the tint as the base colour and
    // call updateLook again without end.
    Sprite::setColor(shown);
}

}  // namespace engine
