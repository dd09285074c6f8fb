/*
 * Reads and writes the text form of a window size, accepting a text only when both sides are whole
 * numbers within the limits.
 */
#include "desktop/WindowSize.h"

#include <charconv>

namespace desktop {
namespace {

bool parseSide(const std::string& text, int& out) {
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(text.data(), last, out);
    return !text.empty() && ec == std::errc() && end == last && out >= WindowSize::kMinSide &&
           out <= WindowSize::kMaxSide;
}

}  // namespace

std::optional<WindowSize> WindowSize::parse(const std::string& text) {
    // The split is at the first x, so "540x810x2" leaves "810x2" as the height, which parseSide
    // refuses because the number must reach the end of its text.
    const size_t x = text.find('x');
    if (x == std::string::npos) return std::nullopt;
    WindowSize size;
    if (!parseSide(text.substr(0, x), size.width) || !parseSide(text.substr(x + 1), size.height))
        return std::nullopt;
    return size;
}

std::string WindowSize::toText() const { return std::to_string(width) + "x" + std::to_string(height); }

}  // namespace desktop
