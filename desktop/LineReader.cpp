/*
 * Passes lines from a blocking reader thread to a caller that polls, through a queue under one
 * mutex.
 */
#include "desktop/LineReader.h"

#include <deque>
#include <istream>
#include <mutex>
#include <thread>

namespace desktop {

// Owned jointly by the reader and its thread, so it stays valid for whichever of them lives
// longer.
struct LineReader::Shared {
    std::mutex mutex;
    std::deque<std::string> lines;  // guarded by mutex
    bool ended = false;             // guarded by mutex
};

LineReader::LineReader(std::istream& in) : m_shared(std::make_shared<Shared>()) {
    std::thread([shared = m_shared, &in] {
        std::string line;
        // The lock is taken only after getline() returns, so poll() never waits for input.
        while (std::getline(in, line)) {
            std::lock_guard<std::mutex> lock(shared->mutex);
            shared->lines.push_back(line);
        }
        std::lock_guard<std::mutex> lock(shared->mutex);
        shared->ended = true;
    }).detach();
}

LineReader::~LineReader() = default;

std::optional<std::string> LineReader::poll() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    if (m_shared->lines.empty()) return std::nullopt;
    std::string line = std::move(m_shared->lines.front());
    m_shared->lines.pop_front();
    return line;
}

bool LineReader::atEnd() {
    std::lock_guard<std::mutex> lock(m_shared->mutex);
    // Lines may still be queued when the input stops, so ended alone is not enough.
    return m_shared->ended && m_shared->lines.empty();
}

}  // namespace desktop
