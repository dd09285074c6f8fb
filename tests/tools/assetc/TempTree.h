#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

// A fresh folder under the system's temporary folder, removed with everything in it at the end.
class TempTree {
public:
    TempTree() {
        std::string pattern = (std::filesystem::temp_directory_path() / "assetc-test-XXXXXX").string();
        char* made = mkdtemp(pattern.data());
        if (made)
            m_root = made;
    }
    ~TempTree() {
        std::error_code ec;
        if (!m_root.empty())
            std::filesystem::remove_all(m_root, ec);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return m_root; }
    std::filesystem::path src() const { return m_root / "src"; }
    std::filesystem::path out() const { return m_root / "out"; }

    // Writes `text` to src/`rel`, creating folders.
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::path file = src() / rel;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    void remove(const std::string& rel) const { std::filesystem::remove(src() / rel); }
    bool hasOutput(const std::string& rel) const { return std::filesystem::exists(out() / rel); }

private:
    std::filesystem::path m_root;
};
