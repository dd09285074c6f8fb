#pragma once

#include <string>

namespace desktop {

// Where a desktop user keeps things, following the XDG conventions.
class UserFolders {
public:
    // $XDG_DATA_HOME/kivo, else ~/.local/share/kivo; "" when neither variable gives a home.
    static std::string dataDir();
    // The user's pictures folder as `xdg-user-dir PICTURES` names it (when it names more than the home
    // folder itself), else ~/Pictures; "" without a home.
    static std::string picturesDir();
    // Creates the folder and its parents; true when it exists afterwards and can be written to.
    static bool makeWritableDir(const std::string& path);
};

}  // namespace desktop
