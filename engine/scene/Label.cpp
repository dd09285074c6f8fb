/*
 * Draws a string into a texture with SDL_ttf and leaves the showing of it to Sprite. Setting new
 * text, an outline or a box ends in render(), which draws the glyphs in white, lays them over a
 * wider copy when there is an outline, makes the texture and has placeInBox() work out the content
 * size and the offset that draw() applies. Open fonts are shared between labels, and their number
 * decides how long SDL_ttf stays started.
 */
#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <tuple>

#include <SDL.h>
#include <SDL_ttf.h>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/resource/FileSystem.h"
#include "engine/resource/Image.h"

namespace engine {
namespace {
constexpr const char* kSystemFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// SDL_ttf is started with the first open font and shut down with the last one closed.
int g_ttfUsers = 0;

// A user is counted only on success, so a false result must not be followed by releaseTtf().
bool acquireTtf() {
    if (g_ttfUsers == 0 && TTF_Init() != 0) {
        logError("cannot start the font renderer: ", TTF_GetError());
        return false;
    }
    ++g_ttfUsers;
    return true;
}

void releaseTtf() {
    if (--g_ttfUsers == 0) TTF_Quit();
}

// A file found through the FileSystem wins over the system font. The fallback is tested on the
// last part of the name, so "other/DejaVuSans.ttf" also counts as the default. An empty result
// means no font was found.
std::string resolveFont(App* app, const std::string& name) {
    if (app) {
        std::string path = app->fileSystem().fullPathForFilename(name);
        if (!path.empty()) return path;
    }
    bool isDefault =
        name == Label::kDefaultFont || std::filesystem::path(name).filename() == "DejaVuSans.ttf";
    std::error_code ec;
    if (isDefault && std::filesystem::is_regular_file(kSystemFont, ec)) return kSystemFont;
    return {};
}

// Copies a rendered surface into an RGBA picture.
Image toImage(SDL_Surface* surface) {
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return Image();
    Image image(rgba->w, rgba->h);
    if (SDL_LockSurface(rgba) == 0) {
        const auto* src = static_cast<const uint8_t*>(rgba->pixels);
        for (int y = 0; y < rgba->h; ++y) {
            // Copied row by row because SDL may pad its rows (pitch) while an Image has no
            // padding.
            std::memcpy(image.data() + static_cast<size_t>(y) * static_cast<size_t>(rgba->w) * 4,
                        src + static_cast<size_t>(y) * static_cast<size_t>(rgba->pitch),
                        static_cast<size_t>(rgba->w) * 4);
        }
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return image;
}
}  // namespace

// An open font at one size (and outline), shared by every label that uses it.
struct Label::Font {
    TTF_Font* handle = nullptr;
    // The font is closed before the count drops, since releaseTtf() may shut down the library that
    // owns it.
    ~Font() {
        TTF_CloseFont(handle);
        releaseTtf();
    }

    static std::shared_ptr<Font> open(const std::string& path, int pointSize, int outline) {
        using Key = std::tuple<std::string, int, int>;
        // Weak pointers let a font close with its last label; the dead entry is erased when the
        // same key is asked for again. The outline is part of the key because it is a setting of
        // the handle: one file at size 24 with outlines 0 and 2 needs two handles.
        static std::map<Key, std::weak_ptr<Font>> openFonts;
        Key key{path, pointSize, outline};
        if (auto it = openFonts.find(key); it != openFonts.end()) {
            if (auto font = it->second.lock()) return font;
            openFonts.erase(it);
        }
        if (!acquireTtf()) return nullptr;
        TTF_Font* handle = TTF_OpenFont(path.c_str(), pointSize);
        if (!handle) {
            logError("cannot open font ", path, ": ", TTF_GetError());
            // No Font exists yet to give the count back in its destructor.
            releaseTtf();
            return nullptr;
        }
        if (outline > 0) TTF_SetFontOutline(handle, outline);
        auto font = std::make_shared<Font>();
        font->handle = handle;
        openFonts[key] = font;
        return font;
    }
};

std::shared_ptr<Label> Label::create(const std::string& text, const std::string& fontFile, float fontSize) {
    auto label = std::make_shared<Label>();
    if (!label->initWithFont(text, fontFile, fontSize)) return nullptr;
    return label;
}

Label::Label() = default;

Label::~Label() = default;

// A missing font is not a failure here: the label is still created, without a texture.
bool Label::initWithFont(const std::string& text, const std::string& fontFile, float fontSize) {
    if (!Sprite::init()) return false;
    m_fontFile = fontFile.empty() ? std::string(kDefaultFont) : fontFile;
    m_fontSize = fontSize;
    m_text = text;
    // SDL_ttf takes whole sizes of at least 1 here: 23.5 becomes 24, and 0.3 rounds to 0 and is
    // raised to 1.
    int pointSize = std::max(1, static_cast<int>(std::lround(fontSize)));
    std::string path = resolveFont(getApp(), m_fontFile);
    if (path.empty()) {
        logError("cannot find font ", m_fontFile, "; the label \"", text, "\" stays empty");
    } else {
        m_font = Font::open(path, pointSize, 0);
    }
    render();
    return true;
}

void Label::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    render();
}

// The outline gets a handle of its own so that m_font keeps drawing plain glyphs. It is opened at
// the same file and size, which keeps the two sets of glyphs in step. A width of 0 or less leaves
// no outline font, and render() then skips the border.
void Label::enableOutline(Color4B color, int width) {
    m_outlineColor = color;
    m_outlineWidth = std::max(0, width);
    m_outlineFont.reset();
    if (m_font && m_outlineWidth > 0) {
        std::string path = resolveFont(getApp(), m_fontFile);
        int pointSize = std::max(1, static_cast<int>(std::lround(m_fontSize)));
        if (!path.empty()) m_outlineFont = Font::open(path, pointSize, m_outlineWidth);
    }
    render();
}

void Label::disableOutline() { enableOutline(m_outlineColor, 0); }

void Label::render() {
    App* app = getApp();
    if (!m_font || m_text.empty() || !app) {
        setTexture(std::shared_ptr<Texture>());
        placeInBox();
        return;
    }
    // With a wrap length of 0 the wrapped call breaks lines only at '\n'.
    bool multiline = m_text.find('\n') != std::string::npos;
    auto draw = [&](TTF_Font* font, SDL_Color color) {
        return multiline ? TTF_RenderUTF8_Blended_Wrapped(font, m_text.c_str(), color, 0)
                         : TTF_RenderUTF8_Blended(font, m_text.c_str(), color);
    };
    SDL_Surface* text = draw(m_font->handle, SDL_Color{255, 255, 255, 255});
    if (!text) {
        logError("cannot render the text \"", m_text, "\": ", TTF_GetError());
        setTexture(std::shared_ptr<Texture>());
        placeInBox();
        return;
    }
    if (m_outlineFont) {
        SDL_Color c{m_outlineColor.r, m_outlineColor.g, m_outlineColor.b, m_outlineColor.a};
        if (SDL_Surface* border = draw(m_outlineFont->handle, c)) {
            // The outlined glyphs are `width` pixels larger on every side; the plain ones go on top.
            SDL_SetSurfaceBlendMode(text, SDL_BLENDMODE_BLEND);
            // With an outline of 2 the plain text is placed at (2, 2), leaving the same border on
            // each side.
            SDL_Rect at{m_outlineWidth, m_outlineWidth, text->w, text->h};
            SDL_BlitSurface(text, nullptr, border, &at);
            SDL_FreeSurface(text);
            // The border surface takes the place of the text, so the one free below serves both
            // cases. When the border cannot be drawn, the plain text is used.
            text = border;
        }
    }
    Image image = toImage(text);
    SDL_FreeSurface(text);
    std::shared_ptr<Texture> texture;
    if (!image.empty()) texture = Texture::createFromImage(app->renderer(), image);
    setTexture(texture);
    placeInBox();
}

void Label::setDimensions(const Size& box) {
    m_box = box;
    render();
}

// Reads the size from the texture rectangle, so it has to run after setTexture(). A box with
// either side at 0 or below counts as no box.
void Label::placeInBox() {
    Size text = getTextureRect().size;
    if (m_box.width <= 0 || m_box.height <= 0) {
        m_textOffset = {};
        setContentSize(getTexture() ? text : Size());
        return;
    }
    // Text of 120 x 30 in a box of 200 x 50 is moved by (40, 10). Text wider than the box gets a
    // negative offset and sticks out equally at both ends; it is not scaled.
    m_textOffset = {(m_box.width - text.width) / 2, (m_box.height - text.height) / 2};
    setContentSize(m_box);
}

// The offset is multiplied on the right, so it applies in the label's own space and turns and
// scales with the node.
void Label::draw(Renderer& renderer, const AffineTransform& toWorld) {
    Sprite::draw(renderer, toWorld * AffineTransform::translation(m_textOffset.x, m_textOffset.y));
}

}  // namespace engine
