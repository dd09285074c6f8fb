/*
 * Turns a JSON colour, either a hex string or an array of channels, into four integers in 0..255.
 * The shape is checked in full before any digit is converted, and a refusal throws FormatError
 * with the accepted forms and the value found.
 */
#include "engine/format/ColorValue.h"

#include <cctype>

#include "engine/format/FormatError.h"
#include "engine/format/JsonFields.h"

namespace engine {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    // tolower is undefined for negative values, which a plain char above 127 can be, hence the
    // cast to unsigned char.
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::array<int, 4> ColorValue::parse(const nlohmann::json& value, const std::string& label, bool allowAlpha) {
    const std::string expected =
        allowAlpha ? " must be a colour \"#rrggbb\", \"#rrggbbaa\", [r, g, b] or [r, g, b, a]"
                   : " must be a colour \"#rrggbb\" or [r, g, b]";
    std::array<int, 4> rgba{0, 0, 0, 255};
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        bool ok = !text.empty() && text[0] == '#' &&
                  (text.size() == 4 || text.size() == 7 || (allowAlpha && text.size() == 9));
        for (size_t i = 1; ok && i < text.size(); ++i) ok = hexDigit(text[i]) >= 0;
        if (!ok) throw FormatError(label + expected + ", not " + JsonFields::brief(value));
        // A short digit stands for itself doubled, and d * 16 + d is d * 17: "#f80" gives 255,
        // 136, 0.
        if (text.size() == 4) {
            for (int i = 0; i < 3; ++i)
                rgba[static_cast<size_t>(i)] = hexDigit(text[static_cast<size_t>(i) + 1]) * 17;
        } else {
            // Two digits per channel after the '#'. Seven characters give i = 0..2 and leave alpha
            // at 255; nine also reach i = 3, the alpha.
            for (size_t i = 0; i * 2 + 1 < text.size(); ++i) {
                rgba[i] = hexDigit(text[i * 2 + 1]) * 16 + hexDigit(text[i * 2 + 2]);
            }
        }
        return rgba;
    }
    if (!value.is_array() || value.size() < 3 || value.size() > (allowAlpha ? 4u : 3u)) {
        throw FormatError(label + expected + ", not " + JsonFields::brief(value));
    }
    for (size_t i = 0; i < value.size(); ++i) {
        rgba[i] = static_cast<int>(
            JsonFields::toInteger(value[i], label + " channel " + std::to_string(i + 1), 0, 255));
    }
    return rgba;
}

}  // namespace engine
