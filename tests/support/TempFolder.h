#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <gtest/gtest.h>

namespace kivo::test {

// A fresh folder of its own under the system's temporary folder, removed with everything in it when
// the object goes. `label` starts the folder's name, so a folder left behind tells whose it was.
// A folder that cannot be made fails the test; path() is then empty.
class TempFolder {
public:
    explicit TempFolder(const std::string& label = "kivo-test") {
        std::error_code ec;
        const std::string pattern = (std::filesystem::temp_directory_path(ec) / (label + "-XXXXXX")).string();
        std::vector<char> buffer(pattern.begin(), pattern.end());
        buffer.push_back('\0');
        if (mkdtemp(buffer.data()))
            m_path = buffer.data();
        EXPECT_FALSE(m_path.empty()) << "cannot make a temporary folder from " << pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        if (!m_path.empty())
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
