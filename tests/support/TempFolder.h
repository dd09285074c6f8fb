#pragma once

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace kivo::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when
// the object goes. `label` starts the folder's name, so a folder left behind tells whose it was.
// A folder that cannot be made fails the test; path() is then empty. With KIVO_KEEP_TEST_DIRS set in
// the environment the folder is kept and its path printed, as TestApp does.
class TempFolder {
public:
    explicit TempFolder(const std::string& label = "kivo-test") {
        std::error_code ec;
        const std::string pattern = (std::filesystem::temp_directory_path(ec) / (label + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data())) m_path = buffer.data();
        EXPECT_FALSE(m_path.empty()) << "cannot make a temporary folder from " << pattern;
    }
    ~TempFolder() {
        if (m_path.empty()) return;
        const char* keep = std::getenv("KIVO_KEEP_TEST_DIRS");
        if (keep && *keep && std::string(keep) != "0") {
            std::printf("kept test folder %s\n", m_path.c_str());
            return;
        }
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return m_path; }
    // The path of `name` inside the folder.
    std::string file(const std::string& name) const { return m_path + "/" + name; }
    std::string operator/(const std::string& name) const { return file(name); }

private:
    std::string m_path;
};

}  // namespace kivo::test
