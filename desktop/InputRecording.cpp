#include "desktop/InputRecording.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "engine/base/Log.h"

namespace desktop {
namespace {
constexpr const char* kMagic = "kivo-recording";
}  // namespace

std::optional<InputRecording> InputRecording::read(const std::string& path, std::string* error) {
    std::ifstream in(path);
    if (!in) {
        if (error)
            *error = path + ": cannot read the recording";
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
        if (error)
            *error = name + ":" + std::to_string(lineNumber) + ": " + reason;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos || line[first] == '#')
            continue;
        std::istringstream words(line);
        if (!haveHeader) {
            std::string magic, seedWord, sizeWord, size;
            int version = 0;
            if (!(words >> magic >> version >> seedWord >> rec.seed >> sizeWord >> size) || magic != kMagic ||
                seedWord != "seed" || sizeWord != "size") {
                return fail("not a recording (the first line must be '" + std::string(kMagic) +
                            " 1 seed N size WxH')");
            }
            if (version != 1)
                return fail("recording version " + std::to_string(version) + " is not known");
            if (std::sscanf(size.c_str(), "%dx%d", &rec.width, &rec.height) != 2 || rec.width <= 0 ||
                rec.height <= 0) {
                return fail("bad window size '" + size + "'");
            }
            haveHeader = true;
            continue;
        }
        if (haveEnd)
            return fail("nothing may follow the end line");
        uint64_t frame = 0;
        if (!(words >> frame))
            return fail("a line must start with a frame number");
        if (!rec.entries.empty() && frame < rec.entries.back().frame)
            return fail("frame numbers go backwards");
        std::string rest;
        std::getline(words, rest);
        const size_t from = rest.find_first_not_of(" \t");
        const size_t to = rest.find_last_not_of(" \t\r");
        rest = from == std::string::npos ? std::string() : rest.substr(from, to - from + 1);
        if (rest == "end") {
            rec.endFrame = frame;
            haveEnd = true;
            continue;
        }
        std::string reason;
        std::optional<InputEvent> event = InputEvent::fromText(rest, &reason);
        if (!event)
            return fail(reason);
        rec.entries.push_back(Entry{frame, *event});
    }
    if (!haveHeader)
        return fail("empty recording");
    if (!haveEnd) {
        // A run that stopped without writing its end: play to the last event.
        rec.endFrame = rec.entries.empty() ? 0 : rec.entries.back().frame;
    }
    return rec;
}

bool InputRecorder::open(const std::string& path, long seed, int width, int height) {
    m_out.open(path, std::ios::out | std::ios::trunc);
    if (!m_out) {
        engine::logError("cannot write the recording ", path);
        return false;
    }
    m_out << kMagic << " 1 seed " << seed << " size " << width << "x" << height << "\n";
    m_out.flush();
    return true;
}

void InputRecorder::record(uint64_t frame, const InputEvent& event) {
    if (!m_out.is_open())
        return;
    m_out << frame << " " << event.toText() << "\n";
    m_out.flush();
    m_lastFrame = frame;
}

void InputRecorder::finish(uint64_t frame) {
    if (!m_out.is_open())
        return;
    m_out << std::max(frame, m_lastFrame) << " end\n";
    m_out.close();
}

InputRecorder::~InputRecorder() {
    if (m_out.is_open())
        m_out.close();
}

}  // namespace desktop
