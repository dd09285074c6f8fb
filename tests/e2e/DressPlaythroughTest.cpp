/*
 * Plays one story on a game launched without earlier progress: from the map through dress-up, the
 * trophy room and the show to a saved photo. Scripts tap and check the scene's nodes, while the
 * C++ between and after them reads the saved choices, the trophy and the map card, and opens the
 * picture the host wrote. The second script starts on the screen and in the outfit the first one
 * left, so their order matters.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/resource/Image.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

namespace fs = std::filesystem;

class DressPlaythrough : public Playthrough {
protected:
    // Looks in the folder that the fixture's open() sets as config.pictureFolder; the two names
    // must stay the same. The order of the entries is whatever the file system gives.
    std::vector<fs::path> pictures() const {
        std::vector<fs::path> found;
        const fs::path folder = fs::path(dir()) / "pictures";
        // Iterating a folder that does not exist would throw; an empty list lets the size check
        // report the absent picture instead.
        if (!fs::is_directory(folder)) return found;
        for (const auto& entry : fs::directory_iterator(folder)) found.push_back(entry.path());
        return found;
    }
};

TEST_F(DressPlaythrough, FromTheMapDressTheGirlThenShowHerAndFindHerPhotoInThePictures) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(play(R"(
        # Dress-up: a new game wears dress 3, nothing over or under it.
        tap ditu/step/step[4]
        wait 2
        host close
        expect 4_zhuangban/girl/lianyi children 1
        expect 4_zhuangban/girl/shangyi children 0
        expect mainbtn_next visible true

        # A top from its list flies onto her: the dress goes, the first skirt comes with it.
        tap 4_zhuangban_ui/tool/tool1/shangyi
        wait 1
        tap dressup_shangyi_icon[3]
        wait 0.7
        expect 4_zhuangban/girl/shangyi children 1
        expect 4_zhuangban/girl/xiayi children 1
        expect 4_zhuangban/girl/lianyi children 0

        # Shoes: the third page makes way for her feet and comes back with "up".
        drag 4_zhuangban_ui/tool/tool1/xiayi 4_zhuangban_ui/tool/tool1/toufa 0.3
        wait 0.3
        drag 4_zhuangban_ui/tool/tool2/erhuan 4_zhuangban_ui/tool/tool2/toushi 0.3
        wait 0.3
        tap 4_zhuangban_ui/tool/tool3/xie
        wait 1
        tap dressup_xie_icon[3]
        wait 0.7
        tap 4_zhuangban_ui/up
        wait 0.6
        expect 4_zhuangban_ui/tool/tool3 position 1360,0
        shot dressed.png
    )"));
    // The stored numbers follow the icon indices tapped: top 3 and shoes 3. Skirt 1 came with the
    // top without a tap, and 0 means no dress, matching the empty lianyi node.
    KivoData* data = KivoData::getInstance();
    EXPECT_EQ(data->getShangYi(), 3);
    EXPECT_EQ(data->getXiaYi(), 1);
    EXPECT_EQ(data->getYiFu(), 0);
    EXPECT_EQ(data->getShoe(), 3);

    ASSERT_TRUE(play(R"(
        # Done: the balloons, then the trophy won on entering dress-up, then the trophy room.
        tap mainbtn_next
        wait 2.6
        expect jiangbei_open/jiangbei[4] visible true
        wait 5.3
        expect jiangbei/jiangbei[4] visible true
        # The room opens with an interstitial.
        wait 1
        host close
        tap mainbtn_map
        wait 1.3
        # On the map, the card that finishing dress-up earned flies into the album first.
        expect collect/core count 1
        wait 5.5
        expect collect count 0

        # The show step: the girl in her outfit; a tap mirrors her.
        tap ditu/step/step[5]
        wait 2
        host close
        expect show/girl/shangyi children 1
        expect show/girl/xiezi children 1
        wait 0.5
        tap show/girl
        shot show.png

        # The camera opens the photo frame; "photo" writes the picture and the host saves it.
        tap xiangji/xiangji
        expect printscreen count 1
        expect xiangji/xiangji visible true
        tap printscreen/photo
        wait 0.5
        expect host/toast count 1
        tap printscreen/close
        expect printscreen count 0
    )"));
    // launch() was given no saved progress, so this trophy was won during the run.
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(4).open);
    EXPECT_TRUE(MapManager::getInstance()->getMap(5).open) << "dress-up finished opens the show";

    const std::vector<fs::path> found = pictures();
    // Must stop the test on a mismatch, since front() below needs an element.
    ASSERT_EQ(found.size(), 1u) << "one picture, and no part file beside it";
    EXPECT_EQ(found.front().extension(), ".png");
    std::optional<engine::Image> photo = engine::Image::fromFile(found.front().string());
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->width(), static_cast<int>(kWidth));
    EXPECT_EQ(photo->height(), static_cast<int>(kHeight));
    // The scene, not an empty picture: the top and the bottom of it differ (wall and floor).
    EXPECT_EQ(photo->pixelAt(5, 5).a, 255);
    // Both samples lie 5 pixels in from the left edge, at rows 5 and 512 - 5 = 507.
    const engine::Color4B wall = photo->pixelAt(5, 5),
                          floor = photo->pixelAt(5, static_cast<int>(kHeight) - 5);
    // One differing channel is enough; a picture of a single flat colour fails.
    EXPECT_FALSE(wall.r == floor.r && wall.g == floor.g && wall.b == floor.b);
}

}  // namespace
}  // namespace kivo::test
