/*
 * Builds unused picture paths from an absolute folder, the local time and a counter, without
 * creating the files.
 */
#include "desktop/PictureFolder.h"

#include <filesystem>
#include <system_error>

#include "desktop/UserFolders.h"

namespace desktop {

PictureFolder::PictureFolder(std::string folder, Clock clock)
    : m_folder(std::move(folder)), m_clock(std::move(clock)) {}

std::string PictureFolder::defaultFolder() {
    const std::string pictures = UserFolders::picturesDir();
    return pictures.empty() ? std::string() : pictures + "/kivo";
}

std::string PictureFolder::nextPath() {
    if (!UserFolders::makeWritableDir(m_folder)) return {};
    std::error_code ec;
    // An absolute path still names the same place if the working directory changes later.
    std::string base = std::filesystem::absolute(m_folder, ec).lexically_normal().string();
    if (ec) return {};
    while (base.size() > 1 && base.back() == '/') base.pop_back();

    const std::time_t now = m_clock();
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    // The counter lives on between calls, so two requests within one second get different names,
    // such as -1 and -2, even if the first file has not been written yet. The limit keeps the
    // search from running without end.
    for (int attempt = 0; attempt < 10000; ++attempt) {
        std::string path = base + "/kivo-" + stamp + "-" + std::to_string(++m_counter) + ".png";
        if (!std::filesystem::exists(path, ec)) return path;
    }
    return {};
}

}  // namespace desktop
