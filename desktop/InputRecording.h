#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "desktop/InputEvent.h"
#include "desktop/ScriptCommand.h"

namespace desktop {

// A recorded run: the seed and window size it started with, every input event with the number of
// frames that had run before it, and the frame count at which the run ended.
//
// File form, one item a line ('#' starts a comment line):
//   kivo-recording 1 seed 42 size 540x810
//   120 down 0 270 405
//   121 up 0 270 405
//   300 end
struct InputRecording {
    // The first word of the first line.
    static constexpr const char* kMagic = "kivo-recording";
    static constexpr int kVersion = 1;
    // The last frame a recording may name: a day of frames, as a script's longest wait, so that a
    // replay always ends.
    static constexpr uint64_t kMaxFrame = static_cast<uint64_t>(ScriptCommand::kMaxSeconds) * 60;

    long seed = 0;
    int width = 0;
    int height = 0;
    struct Entry {
        uint64_t frame = 0;
        InputEvent event;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    uint64_t endFrame = 0;

    // Nothing, with "FILE:LINE: reason" in `error`, when the file is missing or malformed: frame
    // numbers past kMaxFrame or going backwards (the end line included) are refused.
    static std::optional<InputRecording> read(const std::string& path, std::string* error = nullptr);
    static std::optional<InputRecording> parse(const std::string& text, const std::string& name,
                                               std::string* error = nullptr);
};

}  // namespace desktop
