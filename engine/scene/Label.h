#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A line (or lines, split at '\n') of text drawn with a TrueType font, anchored at its centre. The
// text is rendered white into a texture of its own, so the node's colour is the text colour; the
// content size is the rendered text's size (zero for an empty string).
//
// The font file is found through the FileSystem; the default font, "fonts/DejaVuSans.ttf", falls
// back to the system's copy. A font that cannot be found or opened is reported once on stderr and
// leaves the label empty whatever its text.
class Label : public Sprite {
public:
    static constexpr const char* kDefaultFont = "fonts/DejaVuSans.ttf";

    // An empty fontFile means the default font.
    static std::shared_ptr<Label> create(const std::string& text, const std::string& fontFile = "",
                                         float fontSize = 24.0f);
    Label();
    ~Label() override;
    const char* getTypeName() const override { return "Label"; }

    void setString(const std::string& text);
    const std::string& getString() const { return m_text; }
    const std::string& getFontFile() const { return m_fontFile; }
    float getFontSize() const { return m_fontSize; }
    // False when the font could not be opened (the label then stays empty).
    bool hasFont() const { return m_font != nullptr; }

    // A border of `width` pixels around the glyphs, in `color` (multiplied by the node's colour too).
    void enableOutline(Color4B color, int width);
    void disableOutline();

protected:
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize);

private:
    struct Font;
    void render();

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 24.0f;
    std::shared_ptr<Font> m_font;
    std::shared_ptr<Font> m_outlineFont;
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;
};

}  // namespace engine
