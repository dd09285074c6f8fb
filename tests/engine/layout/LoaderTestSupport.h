#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/LogCapture.h"

namespace kivo::test {

inline void writeBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The pictures the layout tests name: pics/a.png (20 x 10, red) and pics/b.png (8 x 6, green).
inline void writeLayoutPictures(const std::string& dir) {
    std::filesystem::create_directories(dir + "/pics");
    writePicture(dir, "pics/a.png", 20, 10, engine::Color4B{255, 0, 0, 255});
    writePicture(dir, "pics/b.png", 8, 6, engine::Color4B{0, 255, 0, 255});
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// `count` copies of `valid`, each with one to three bytes replaced by random ones; the same every run.
inline std::vector<std::vector<uint8_t>> flippedCopies(const std::vector<uint8_t>& valid, int count,
                                                       unsigned seed) {
    std::mt19937 random(seed);
    std::vector<std::vector<uint8_t>> out;
    for (int i = 0; i < count; ++i) {
        std::vector<uint8_t> copy = valid;
        int flips = 1 + static_cast<int>(random() % 3);
        for (int f = 0; f < flips; ++f) copy[random() % copy.size()] = static_cast<uint8_t>(random());
        out.push_back(std::move(copy));
    }
    return out;
}

// Asset paths, relative to the compiled asset set of the tests, of the files with this ending.
inline std::vector<std::string> compiledFiles(const std::string& ending) {
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : fs::recursive_directory_iterator(KIVO_TEST_ASSETS, ec)) {
        std::string path = fs::relative(entry.path(), KIVO_TEST_ASSETS).generic_string();
        if (entry.is_regular_file() && path.size() > ending.size() &&
            path.compare(path.size() - ending.size(), ending.size(), ending) == 0) {
            files.push_back(path);
        }
    }
    return files;
}

}  // namespace kivo::test
