/*
 * Turns input events into single text lines and back, the form in which recordings store them.
 * Both directions take the touch verbs from touchName(), so writer and reader agree on them, while
 * back, host and size are spelled out in each. Reading splits a line at whitespace, picks the
 * event by its first word and checks the word count before it converts the rest; a refused line
 * yields nothing and a reason.
 */
#include "desktop/InputEvent.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "desktop/WindowSize.h"

namespace desktop {
namespace {

// Enough digits that a float read back is the same float.
std::string exact(float value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    return buffer;
}

const char* touchName(InputEvent::Kind kind) {
    switch (kind) {
        case InputEvent::Kind::Down: return "down";
        case InputEvent::Kind::Move: return "move";
        case InputEvent::Kind::Up: return "up";
        case InputEvent::Kind::Cancel: return "cancel";
        default: return "";
    }
}

bool readFloat(const std::string& word, float& out) {
    try {
        size_t used = 0;
        out = std::stof(word, &used);
        // stof() stops at the first character it cannot use, so "12x" gives 12 with used at 2 of 3
        // and is refused; text with no number, or one out of range, throws and ends as false
        // below.
        return used == word.size();
    } catch (...) {
        return false;
    }
}

bool readInt(const std::string& word, int& out) {
    try {
        size_t used = 0;
        out = std::stoi(word, &used);
        return used == word.size();
    } catch (...) {
        return false;
    }
}

}  // namespace

std::string InputEvent::toText() const {
    switch (kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Cancel:
            return std::string(touchName(kind)) + " " + std::to_string(id) + " " + exact(point.x) + " " +
                   exact(point.y);
        case Kind::Back: return "back";
        case Kind::Host: return "host " + host;
        case Kind::Resize:
            // Sizes made by resize() are whole numbers, so the casts drop nothing and readInt()
            // can take them back.
            return "size " + std::to_string(static_cast<int>(point.x)) + " " +
                   std::to_string(static_cast<int>(point.y));
    }
    return {};
}

std::optional<InputEvent> InputEvent::fromText(const std::string& text, std::string* error) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    auto fail = [&](const std::string& reason) -> std::optional<InputEvent> {
        if (error) *error = reason;
        return std::nullopt;
    };
    if (words.empty()) return fail("empty event");
    const std::string& verb = words[0];
    for (Kind kind : {Kind::Down, Kind::Move, Kind::Up, Kind::Cancel}) {
        if (verb != touchName(kind)) continue;
        InputEvent e;
        e.kind = kind;
        // The count is tested first, so words[1] to words[3] exist when they are read.
        if (words.size() != 4 || !readInt(words[1], e.id) || !readFloat(words[2], e.point.x) ||
            !readFloat(words[3], e.point.y)) {
            return fail("'" + verb + "' wants ID X Y");
        }
        return e;
    }
    if (verb == "back") {
        if (words.size() != 1) return fail("'back' takes nothing");
        return back();
    }
    if (verb == "host") {
        // A name with a space in it would split into two words here, so only single-word names
        // survive the round trip.
        if (words.size() != 2) return fail("'host' wants one name");
        return hostCommand(words[1]);
    }
    if (verb == "size") {
        int w = 0;
        int h = 0;
        // A window may be dragged smaller than the command line allows, never larger.
        if (words.size() != 3 || !readInt(words[1], w) || !readInt(words[2], h) || w <= 0 || h <= 0 ||
            w > WindowSize::kMaxSide || h > WindowSize::kMaxSide) {
            return fail("'size' wants WIDTH HEIGHT");
        }
        return resize(w, h);
    }
    return fail("unknown event '" + verb + "'");
}

}  // namespace desktop
