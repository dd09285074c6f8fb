/*
 * Writes a run's header, events and end line to a text file, flushing after each line; until
 * open() has succeeded, record() and finish() do nothing.
 */
#include "desktop/InputRecorder.h"

#include <algorithm>

#include "desktop/InputEvent.h"
#include "desktop/InputRecording.h"
#include "desktop/WindowSize.h"
#include "engine/base/Log.h"

namespace desktop {

InputRecorder::~InputRecorder() {
    // No end line is written here; the reader then ends the replay at the last event.
    if (m_out.is_open()) m_out.close();
}

bool InputRecorder::open(const std::string& path, long seed, int width, int height) {
    m_out.open(path, std::ios::out | std::ios::trunc);
    if (!m_out) {
        engine::logError("cannot write the recording ", path);
        return false;
    }
    m_out << InputRecording::kMagic << " " << InputRecording::kVersion << " seed " << seed << " size "
          << WindowSize{width, height}.toText() << "\n";
    m_out.flush();
    return true;
}

void InputRecorder::record(uint64_t frame, const InputEvent& event) {
    if (!m_out.is_open()) return;
    m_out << frame << " " << event.toText() << "\n";
    m_out.flush();
    m_lastFrame = frame;
}

void InputRecorder::finish(uint64_t frame) {
    if (!m_out.is_open()) return;
    // The reader refuses falling frame numbers, so with a last event at 300, finish(299) still
    // writes "300 end".
    m_out << std::max(frame, m_lastFrame) << " end\n";
    m_out.close();
}

}  // namespace desktop
