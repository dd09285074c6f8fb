/*
 * Checks where the desktop program saves pictures and what it names them. PictureFolder turns a
 * folder, a time source and a counter into a file path, and the tests pass a fixed clock so that
 * the names can be predicted. UserFolders derives the data and pictures folders from the
 * environment, so its test rewrites HOME and the XDG variables of this process and puts HOME back
 * at the end.
 */
#include "desktop/PictureFolder.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "desktop/ProcessLauncher.h"
#include "desktop/UserFolders.h"
#include "tests/desktop/DesktopFixture.h"

using desktop::PictureFolder;
using kivo::test::TempFolder;

namespace {

// 2024-03-05 07:08:09 in local time.
std::time_t fixedTime() {
    std::tm t{};
    // tm counts years from 1900 and months from 0, so 124 is 2024 and the 2 below is March.
    t.tm_year = 124;
    t.tm_mon = 2;
    t.tm_mday = 5;
    t.tm_hour = 7;
    t.tm_min = 8;
    t.tm_sec = 9;
    // Lets mktime work out daylight saving time, so the hour stays 7 in whatever zone the test
    // runs.
    t.tm_isdst = -1;
    return std::mktime(&t);
}

TEST(PictureFolderTest, NamesCountUpAndSkipTakenFiles) {
    TempFolder dir{"kivo-desktop"};
    PictureFolder folder(dir / "a/b/kivo", fixedTime);
    // The nested folder does not exist yet; this call has to create it, or the stream below could
    // not open its file.
    const std::string first = folder.nextPath();
    EXPECT_EQ(first, dir / "a/b/kivo/kivo-20240305-070809-1.png");
    std::ofstream(dir / "a/b/kivo/kivo-20240305-070809-2.png") << "taken";
    // The counter goes on from 1 although this test never wrote that file, finds 2 taken and
    // settles on 3.
    EXPECT_EQ(folder.nextPath(), dir / "a/b/kivo/kivo-20240305-070809-3.png");
}

TEST(PictureFolderTest, RelativeFolderGivesAnAbsolutePath) {
    TempFolder dir{"kivo-desktop"};
    const std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(dir.path());
    PictureFolder folder("pics", fixedTime);
    const std::string path = folder.nextPath();
    std::filesystem::current_path(cwd);
    EXPECT_EQ(path, dir / "pics/kivo-20240305-070809-1.png");
}

TEST(UserFoldersTest, FoldersFollowTheEnvironment) {
    TempFolder dir{"kivo-desktop"};
    struct Case {
        const char* name;
        const char* xdgData;  // null: unset
        std::string home;
        std::string data;
        std::string pictures;
    };
    // xdg-user-dir answers the home folder itself when no pictures folder is configured.
    const std::vector<Case> cases = {
        {"XDG data folder", "/srv/data", dir.path(), "/srv/data/kivo", dir / "Pictures"},
        {"relative XDG data folder is ignored", "rel", dir.path(), dir / ".local/share/kivo",
         dir / "Pictures"},
        {"home only", nullptr, dir.path() + "/", dir / ".local/share/kivo", dir / "Pictures"},
    };
    const char* oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("HOME", c.home.c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
        if (c.xdgData) {
            setenv("XDG_DATA_HOME", c.xdgData, 1);
        } else {
            unsetenv("XDG_DATA_HOME");
        }
        EXPECT_EQ(desktop::UserFolders::dataDir(), c.data);
        EXPECT_EQ(desktop::UserFolders::picturesDir(), c.pictures);
    }
    // A configured pictures folder wins over ~/Pictures (when the tool that reads it is installed).
    if (desktop::ProcessLauncher::findExecutable("xdg-user-dir").empty()) {
        // GTEST_SKIP returns from the test, so HOME has to be restored before it.
        if (oldHome) setenv("HOME", savedHome.c_str(), 1);
        GTEST_SKIP() << "xdg-user-dir is not installed";
    }
    std::filesystem::create_directories(dir / ".config");
    std::ofstream(dir / ".config/user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    // The last case left HOME with a trailing slash, so it is set afresh before the tool expands
    // $HOME/Bilder.
    setenv("HOME", dir.path().c_str(), 1);
    EXPECT_EQ(desktop::UserFolders::picturesDir(), dir / "Bilder");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
