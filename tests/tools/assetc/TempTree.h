#pragma once

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/TempFolder.h"

// A fresh source tree (src/) and output folder (out/) for one compiler run, removed at the end.
class TempTree {
public:
    std::filesystem::path root() const { return m_folder.path(); }
    std::filesystem::path src() const { return root() / "src"; }
    std::filesystem::path out() const { return root() / "out"; }

    // Writes `text` to src/`rel`, creating folders.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path file = src() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void remove(const std::string& rel) const { std::filesystem::remove(src() / rel); }
    bool hasOutput(const std::string& rel) const { return std::filesystem::exists(out() / rel); }

private:
    kivo::test::TempFolder m_folder{"assetc-test"};
};
