/*
 * Reads a recording into a seed, a window size, a list of events and an end frame. read() loads
 * the whole file and hands it to parse(), which goes line by line: the header must come first,
 * then frame numbers with events, then the end line. InputEvent::fromText() judges the text after
 * each frame number. The first bad line stops the parse, and its error carries the name and line
 * number.
 */
#include "desktop/InputRecording.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "desktop/WindowSize.h"

namespace desktop {

std::optional<InputRecording> InputRecording::read(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error) *error = path + ": cannot read the recording";
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return parse(text.str(), path, error);
}

std::optional<InputRecording> InputRecording::parse(const std::string& text, const std::string& name,
                                                    std::string* error) {
    InputRecording rec;
    std::istringstream in(text);
    std::string line;
    int lineNumber = 0;
    bool haveHeader = false;
    bool haveEnd = false;
    auto fail = [&](const std::string& reason) -> std::optional<InputRecording> {
        if (error) *error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t\r");
        // Skipped lines have been counted above, so an error names the true line in the file. A
        // lone carriage return also makes a blank line.
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        if (!haveHeader) {
            std::string magic, seedWord, sizeWord, size;
            int version = 0;
            if (!(words >> magic >> version >> seedWord >> rec.seed >> sizeWord >> size) || magic != kMagic ||
                seedWord != "seed" || sizeWord != "size") {
                return fail("not a recording (the first line must be '" + std::string(kMagic) +
                            " 1 seed N size WxH')");
            }
            if (version != kVersion)
                return fail("recording version " + std::to_string(version) + " is not known");
            const std::optional<WindowSize> window = WindowSize::parse(size);
            if (!window) return fail("bad window size '" + size + "'");
            rec.width = window->width;
            rec.height = window->height;
            haveHeader = true;
            continue;
        }
        // Blank and comment lines were skipped above, so they may still follow the end.
        if (haveEnd) return fail("nothing may follow the end line");
        std::string frameWord;
        uint64_t frame = 0;
        words >> frameWord;
        // The number must fill its whole word: "12x" stops short of last, and a value too large
        // for 64 bits sets ec.
        const char* last = frameWord.data() + frameWord.size();
        // from_chars, unlike a stream, refuses a sign: "-1" must not wrap round to a huge frame.
        if (const auto [end, ec] = std::from_chars(frameWord.data(), last, frame);
            frameWord.empty() || ec != std::errc() || end != last) {
            return fail("a line must start with a frame number");
        }
        if (frame > kMaxFrame) {
            return fail("frame " + frameWord + " is past the last frame a recording may name (" +
                        std::to_string(kMaxFrame) + ", a day)");
        }
        // Equal frames pass, as several events can fall between two frames. The end line goes
        // through this check too, so endFrame is never before the last event.
        if (!rec.entries.empty() && frame < rec.entries.back().frame)
            return fail("frame numbers go backwards");
        std::string rest;
        std::getline(words, rest);
        const size_t from = rest.find_first_not_of(" \t");
        const size_t to = rest.find_last_not_of(" \t\r");
        // For " down 0 5 6" with a carriage return behind it, from is 1 and to is 10, which leaves
        // the 10 characters "down 0 5 6". A line with only a frame number leaves an empty text,
        // which fromText() refuses.
        rest = from == std::string::npos ? std::string() : rest.substr(from, to - from + 1);
        if (rest == "end") {
            rec.endFrame = frame;
            haveEnd = true;
            continue;
        }
        std::string reason;
        std::optional<InputEvent> event = InputEvent::fromText(rest, &reason);
        if (!event) return fail(reason);
        rec.entries.push_back(Entry{frame, *event});
    }
    if (!haveHeader) return fail("empty recording");
    if (!haveEnd) {
        // A run that stopped without writing its end: play to the last event.
        rec.endFrame = rec.entries.empty() ? 0 : rec.entries.back().frame;
    }
    return rec;
}

}  // namespace desktop
