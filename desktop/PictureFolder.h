#pragma once

#include <ctime>
#include <functional>
#include <string>

namespace desktop {

// Hands out new picture file names in one folder: "<folder>/kivo-YYYYmmdd-HHMMSS-N.png".
class PictureFolder {
public:
    using Clock = std::function<std::time_t()>;

    // `folder` is created on the first request; an empty folder means there is nowhere to write.
    explicit PictureFolder(
        std::string folder, Clock clock = [] { return std::time(nullptr); });

    // The user's pictures folder with "kivo" below it.
    static std::string defaultFolder();

    // A new absolute path that names no existing file, or "" when the folder cannot be made or written.
    // N counts up within the run and skips names already taken.
    std::string nextPath();

    const std::string& folder() const { return m_folder; }

private:
    std::string m_folder;
    Clock m_clock;
    int m_counter = 0;
};

}  // namespace desktop
