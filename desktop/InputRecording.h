#pragma once

#include <cstdint>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "desktop/InputEvent.h"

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

    // Nothing, with "FILE:LINE: reason" in `error`, when the file is missing or malformed.
    static std::optional<InputRecording> read(const std::string& path, std::string* error = nullptr);
    static std::optional<InputRecording> parse(const std::string& text, const std::string& name,
                                               std::string* error = nullptr);
};

// Writes a recording as it happens, so that a run that crashes still leaves its events behind.
class InputRecorder {
public:
    // False (and the reason logged) when the file cannot be written.
    [[nodiscard]] bool open(const std::string& path, long seed, int width, int height);
    bool isOpen() const { return m_out.is_open(); }
    void record(uint64_t frame, const InputEvent& event);
    // Writes the end line and closes the file.
    void finish(uint64_t frame);
    ~InputRecorder();

private:
    std::ofstream m_out;
    uint64_t m_lastFrame = 0;
};

}  // namespace desktop
