/*
 * Works out folders from environment variables and the xdg-user-dir tool, and prepares a folder
 * for writing. The two lookups only build paths and answer "" when they have no base;
 * makeWritableDir() is the one that creates folders.
 */
#include "desktop/UserFolders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "desktop/ProcessLauncher.h"

namespace desktop {
namespace {

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string UserFolders::dataDir() {
    const std::string xdg = env("XDG_DATA_HOME");
    // A relative value is passed over and HOME is used instead.
    if (!xdg.empty() && xdg.front() == '/') return withoutTrailingSlash(xdg) + "/kivo";
    const std::string home = env("HOME");
    if (home.empty()) return {};
    return withoutTrailingSlash(home) + "/.local/share/kivo";
}

std::string UserFolders::picturesDir() {
    const std::string home = withoutTrailingSlash(env("HOME"));
    if (std::optional<std::string> out = ProcessLauncher::captureOutput({"xdg-user-dir", "PICTURES"})) {
        // Without a configured pictures folder the tool answers the home folder itself.
        std::string dir = withoutTrailingSlash(trimmed(*out));
        // Both sides have lost their trailing slashes, so an answer of "/home/u/" still equals the
        // home "/home/u" and leads to the fallback.
        if (!dir.empty() && dir.front() == '/' && dir != home) return dir;
    }
    if (home.empty()) return {};
    return home + "/Pictures";
}

bool UserFolders::makeWritableDir(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // What counts is whether the folder is there, not how creation went. Making files in it takes
    // the execute permission as well as write.
    return std::filesystem::is_directory(path, ec) && ::access(path.c_str(), W_OK | X_OK) == 0;
}

}  // namespace desktop
