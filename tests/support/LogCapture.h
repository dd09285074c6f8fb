#pragma once

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivo::test {

// Runs `run` with stderr captured and returns what was written there meanwhile.
template <class Run>
std::string stderrOf(Run&& run) {
    ::testing::internal::CaptureStderr();
    run();
    return ::testing::internal::GetCapturedStderr();
}

// The lines of captured text that are not empty.
inline std::vector<std::string> logLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// How many lines the engine logged ("kivo: <level>: ...") in captured text.
inline int loggedLines(const std::string& text) {
    int count = 0;
    for (const std::string& line : logLines(text)) {
        if (line.rfind("kivo: ", 0) == 0) ++count;
    }
    return count;
}

}  // namespace kivo::test
