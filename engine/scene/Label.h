#pragma once

#include <memory>
#include <string>

#include "engine/base/Color.h"
#include "engine/scene/Sprite.h"

namespace engine {

// A line (or lines, split at '\n') of text drawn with a TrueType font, anchored at its centre. The
// text is rendered white into a texture of its own, so the node's colour is the text colour; the
// content size is the rendered text's size (zero for an empty string), or the box set with
// setDimensions, in which the text is centred.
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

    // A box for the text: the content size becomes the box and the text is centred in it (a layout's
    // label size). Size() goes back to the text's own size.
    void setDimensions(const Size& box);
    const Size& getDimensions() const { return m_box; }

    // A border of `width` pixels around the glyphs, in `color` (multiplied by the node's colour too).
    void enableOutline(Color4B color, int width);
    void disableOutline();

protected:
    void draw(Renderer& renderer, const AffineTransform& toWorld) override;
    bool initWithFont(const std::string& text, const std::string& fontFile, float fontSize);

private:
    struct Font;
    void render();
    void placeInBox();

    std::string m_text;
    std::string m_fontFile;
    float m_fontSize = 24.0f;
    std::shared_ptr<Font> m_font;
    std::shared_ptr<Font> m_outlineFont;
    Color4B m_outlineColor{0, 0, 0, 255};
    int m_outlineWidth = 0;
    Size m_box;
    Vec2 m_textOffset;  // where the text's lower-left corner sits in the box
};

}  // namespace engine
