#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace kivo::test {

// Lines the engine logged ("kivo: <level>: ...") in captured stderr text.
inline int loggedLines(const std::string& text) {
    int lines = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("kivo: ", 0) == 0)
            ++lines;
    }
    return lines;
}

// Runs `load` with stderr captured and returns what it logged.
template <class Load>
std::string stderrOf(Load&& load) {
    ::testing::internal::CaptureStderr();
    load();
    return ::testing::internal::GetCapturedStderr();
}

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// `count` copies of `valid`, each with one to three bytes replaced by random ones; the same every run.
inline std::vector<std::vector<uint8_t>> flippedCopies(const std::vector<uint8_t>& valid, int count,
                                                       unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> copy = valid;
        int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f)
            copy[random() % copy.size()] = static_cast<uint8_t>(random());
        out.push_back(std::move(copy));
    }
    return out;
}

}  // namespace kivo::test
