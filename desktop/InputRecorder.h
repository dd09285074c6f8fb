#pragma once

#include <cstdint>
#include <fstream>
#include <string>

namespace desktop {

struct InputEvent;

// Writes a recording (see InputRecording for the file form) as it happens, so that a run that
// crashes still leaves its events behind.
class InputRecorder {
public:
    InputRecorder() = default;
    ~InputRecorder();
    InputRecorder(const InputRecorder&) = delete;
    InputRecorder& operator=(const InputRecorder&) = delete;

    // False (and the reason logged) when the file cannot be written.
    [[nodiscard]] bool open(const std::string& path, long seed, int width, int height);
    bool isOpen() const { return m_out.is_open(); }
    void record(uint64_t frame, const InputEvent& event);
    // Writes the end line and closes the file.
    void finish(uint64_t frame);

private:
    std::ofstream m_out;
    uint64_t m_lastFrame = 0;
};

}  // namespace desktop
