/*
 * Plays the burn treatment by script, from the map through the comic, two tool trays and the
 * close-up to the trophy room. Constants and small builder functions hold one sub-step each and
 * are concatenated in playing order, so a piece relies on the state the one before it left. Many
 * pieces also check that the next tool has turned from grey (100) to white (255). The later tests
 * reach a sub-step through the same pieces, then try touches out of turn, early releases, double
 * taps and a second visit.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/app/InputDriver.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Node.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/KivoScreenManager.h"
#include "game/rewards/CollectionManager.h"
#include "game/state/KivoData.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

using BurnPlaythrough = Playthrough;

// The tip tools act at the top-left corner of their picture: the finger stands this far right and
// down of the target (in the target's parent space; 0.45 of the picture for the needle).
constexpr const char* kTip = "@55,-55";
// 49.5 is 0.45 of a picture 110 wide, and the 55 above is half of the same size. A tool with
// another picture size or tip needs its own offset, or the finger stands right while the tip
// misses the target.
constexpr const char* kNeedleTip = "@49.5,-49.5";

// How many times an effect whose name ends with `name` was started.
size_t played(const engine::RecordingAudio& audio, const std::string& name) {
    // Matches the end of the path, so the folder does not matter. The length test must come first:
    // for a path shorter than the name the unsigned subtraction would wrap and compare would
    // throw. Each match adds a bool, that is 1.
    size_t n = 0;
    for (const std::string& path : audio.effectsPlayed())
        n += path.size() >= name.size() && path.compare(path.size() - name.size(), name.size(), name) == 0;
    return n;
}

// Writes count script lines that alternate between a and b, starting with a: lines(3, a, b) gives
// a, b, a. Each line ends in a newline, so more script can follow directly. Alternating keeps the
// finger moving to and fro for rubbing. The towel needs 51 such moves because one move takes 5 off
// the liquid's opacity: 51 x 5 = 255, which brings it to 0.
std::string lines(int count, const std::string& a, const std::string& b) {
    std::string out;
    for (int i = 0; i < count; ++i) out += (i % 2 ? b : a) + "\n";
    return out;
}

// From the map to the treatment: the comic, whose next button comes 2.8 s after it starts.
const std::string kToTreatment = R"(
    tap ditu/step/step[1]
    wait 1.8
    expect manhua count 1
    host close
    wait 3
    tap mainbtn_next
    expect manhua count 0
    expect 1_tangshang count 1
    wait 0.5
)";

// Each sub-step, played as a child would, ending once the next tool has turned white.
const std::string kTowel = R"(
    down tool1/maojin
    move tool1/maojin@0,100
    move hanzhu/hanzhu[1]@0,-50
    move hanzhu/hanzhu[2]@0,-50
    move hanzhu/hanzhu[3]@0,-50
    move hanzhu/hanzhu[4]@0,-50
    wait 0.3
    expect hanzhu/hanzhu count 0
)" + lines(51, "move 1_tangshang/shui@40,-50", "move 1_tangshang/shui@-40,-50") +
                           R"(
    expect 1_tangshang/shui opacity 0
    up 1_tangshang/shui
    wait 0.55
    expect tool1/niezi color [100, 100, 100]
    wait 0.1
    expect tool1/niezi color [255, 255, 255]
)";

// Carries the three shards to the dish one by one without lifting the finger. The 0.6 s after each
// pick gives the dish time to slide in before the tip goes there. It expects an empty dish at the
// start, since it ends by counting exactly three children in it.
std::string tweezers() {
    std::string s = "down tool1/niezi\nmove tool1/niezi@0,100\n";
    for (int i = 1; i <= 3; ++i) {
        s += "move boli/boli[" + std::to_string(i) + "]" + kTip + "\n";
        s += "expect boli/boli[" + std::to_string(i) + "] visible false\nwait 0.6\n";
        s += std::string("move 1_tangshang/tuopan") + kTip + "\n";
    }
    // The children are counted before the release, while the dish is still in place. The plaster
    // is checked right after the release with no wait, so it must unlock at once, while the dish
    // needs up to 0.6 s to leave.
    s += std::string("expect 1_tangshang/tuopan children 3\nup 1_tangshang/tuopan") + kTip + "\n";
    s += "expect tool1/chuangketie color [255, 255, 255]\nwait 0.6\nexpect 1_tangshang/tuopan position "
         "[1000, 548.04]\n";
    return s;
}

// One grip covers all three wounds. The next tool is checked on both sides of the release: after
// the third wound the cotton is still grey, and it turns white, together with the medicine, once
// the finger lifts. The plasters themselves are gone 0.6 s later.
const std::string kPlaster = R"(
    down tool1/chuangketie
    move tool1/chuangketie@0,100
    move shangkou/shanghen[1]
    expect huli/chuangketie[1] opacity 255
    expect shangkou/shanghen[1] opacity 1
    move shangkou/shanghen[2]
    move shangkou/shanghen[3]
    expect tool1/mianqiu color [100, 100, 100]
    up shangkou/shanghen[3]
    expect tool1/mianqiu color [255, 255, 255]
    expect tool1/yaoshui color [255, 255, 255]
    wait 0.6
    expect huli/chuangketie count 0
)";

// Fifty rubs bring the medicine to 251, which fits a start at 1 and 5 more for each move: 1 + 50 x
// 5. One more move would make 256, so the last check also covers the stop at 255. The tap hint
// appears on release, and the close-up script relies on it being there.
const std::string kCotton = "down tool1/mianqiu\nmove tool1/mianqiu@0,100\n" +
                            lines(50, "move huli/yaoshui@30,0", "move huli/yaoshui@-30,0") + R"(
    expect huli/yaoshui opacity 251
    move huli/yaoshui
    expect huli/yaoshui opacity 255
    up huli/yaoshui
    expect click_head count 1
    wait 0.4
)";

// A tap on the medicated hand zooms the close-up in (0.5 s); the operation tray replaces the first
// one 0.5 s later, and the dots have all popped up 2.9 s after the zoom.
const std::string kCloseUp = R"(
    tap huli/yaoshui
    expect click_head count 0
    wait 0.55
    expect tangshang scale [1, 1]
    wait 0.5
    expect 1_tangshang_ui visible false
    expect 1_tangshang_ui_0/tool/tool1/bi color [255, 255, 255]
    expect 1_tangshang_ui_0/tool/tool1/shoushudao color [100, 100, 100]
    wait 2.5
    expect tangshang/dian/dian[12] scale [1, 1]
)";

// Touches the twelve dots in order and then returns to the marker that replaced the first one,
// which closes the outline. The scalpel is checked 0.6 s after the release, so the pen has to be
// let go before the next piece can start.
std::string pen() {
    std::string s = "down tool1/bi\nmove tool1/bi@0,100\n";
    for (int i = 1; i <= 12; ++i) s += "move tangshang/dian/dian[" + std::to_string(i) + "]" + kTip + "\n";
    s += std::string("move tangshang/dian/dian_[1]") + kTip +
         "\nexpect tangshang/xuxian/xuxian[12] opacity 255\n";
    s += std::string("up tangshang/dian/dian_[1]") + kTip +
         "\nwait 0.6\nexpect tool1/shoushudao color [255, 255, 255]\n";
    return s;
}

// Mirrors the pen: the cut follows the markers the pen left, 1 to 12, and closes on the first dot,
// although that dot has been at opacity 1 since the pen touched it. The whole dashed outline then
// drops to opacity 1 as a group.
std::string scalpel() {
    std::string s = "down tool1/shoushudao\nmove tool1/shoushudao@0,100\n";
    for (int i = 1; i <= 12; ++i) s += "move tangshang/dian/dian_[" + std::to_string(i) + "]" + kTip + "\n";
    s += std::string("move tangshang/dian/dian[1]") + kTip + "\nexpect tangshang/xuxian opacity 1\n";
    s += std::string("up tangshang/dian/dian[1]") + kTip + "\n";
    // The burnt patch waits 1.2 s, slides off in 0.5 s and unlocks the medicine box.
    s += "wait 1.15\nexpect tool1/yaoxiang color [100, 100, 100]\nwait 0.6\nexpect tool1/yaoxiang color "
         "[255, 255, 255]\n";
    return s;
}

// The skin lies in the dish that the box brings, so the drag has to wait for it. The two needle
// checks stand 0.45 s and 0.55 s after the drop and so enclose an unlock at about 0.5 s; changing
// either wait loosens that bound.
const std::string kNewSkin = R"(
    tap tool1/yaoxiang
    wait 0.6
    expect move_head count 1
    drag tangshang/tuopan/xinpi tangshang/pi/pixin
    expect tangshang/pi/pixia opacity 1
    expect move_head count 0
    wait 0.45
    expect tool1/zhen color [100, 100, 100]
    wait 0.1
    expect tool1/zhen color [255, 255, 255]
)";

// Sews by touching the sixteen hints in order. Only the first hint is checked as shown at the
// start, because a stitch brings up the next one. The needle uses its own tip offset, not the one
// the other tip tools share.
std::string needle() {
    std::string s = "down tool1/zhen\nmove tool1/zhen@0,100\nexpect xian_tishi/xian_tishi[1] opacity 255\n";
    for (int i = 1; i <= 16; ++i)
        s += "move xian_tishi/xian_tishi[" + std::to_string(i) + "]" + kNeedleTip + "\n";
    s += "expect tangshang/fenghexian/xian[16] opacity 255\n";
    s += std::string("up xian_tishi/xian_tishi[16]") + kNeedleTip + "\nwait 0.4\n";
    return s;
}

// A swipe on the tray's background, away from the tools: to page 2, or back to page 1.
const std::string kToPage2 = "drag 1_tangshang_ui_0/bg@100,95 1_tangshang_ui_0/bg@-100,95 0.3\nwait 0.3\n";
const std::string kToPage1 = "drag 1_tangshang_ui_0/bg@-100,95 1_tangshang_ui_0/bg@100,95 0.3\nwait 0.3\n";

// Kept apart from choosing a gauze so that a test can act while the list is open and nothing is
// chosen yet.
const std::string kOpenGauzeList = R"(
    tap tool2/shabu
    wait 1.2
    expect scald_shabu_icon[3] count 1
)";

// A gauze is chosen and "up" closes the close-up; 1 s later the next button is offered.
const std::string kChooseGauze = R"(
    tap scald_shabu_icon[3]
    expect 1_tangshang_ui_0/up scale [1, 1]
    wait 0.7
    expect huli/shabu opacity 255
    tap 1_tangshang_ui_0/up
    expect face/zhengchang visible true
    wait 0.55
    expect tangshang scale [0, 0]
    wait 0.5
    expect mainbtn_next visible true
)";

// Joins two namespace-scope strings that are built at run time. Both must be defined above this
// line, since such objects are initialised in the order in which they stand in the file.
const std::string kGauze = kOpenGauzeList + kChooseGauze;

// Expects a fresh treatment screen with the white towel, and ends in the close-up on the second
// tray, with the dots popped up and the pen ready.
std::string throughCloseUp() { return kTowel + tweezers() + kPlaster + kCotton + kCloseUp; }

TEST_F(BurnPlaythrough, TheWholeStepPlaysFromTheComicToTrophyOneAndItsRoom) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    ASSERT_TRUE(play(R"(
        tap ditu/step/step[1]
        wait 1.8
        expect manhua count 1
        host close
        # Arriving from the map the next button is hidden; the comic offers it 2.8 s after it starts.
        expect mainbtn_next visible false
        expect manhua/tangshang/girl3 scale [0, 0]
        wait 2.7
        expect mainbtn_next visible false
        wait 0.1
        expect mainbtn_next visible true
        expect manhua/tangshang/girl3 scale [0.8, 0.8]
        tap mainbtn_next
        expect 1_tangshang count 1
        expect face/tongku visible true
        expect tool1/maojin color [255, 255, 255]
        expect tool1/niezi color [100, 100, 100]
        expect 1_tangshang_ui/up scale [0, 0]
        expect mainbtn_next visible false
        wait 0.5
    )"));
    // The scripts run on in the same session, so splitting the step over several calls changes
    // nothing in the game and shows which part failed.
    ASSERT_TRUE(play(throughCloseUp()));
    ASSERT_TRUE(play(pen() + scalpel() + kNewSkin + needle()));
    ASSERT_TRUE(play(kToPage2 + "wait 0.5\nexpect tool2/shabu color [255, 255, 255]\n" + kGauze));
    // The third icon in the list was tapped, and the stored choice is that same number.
    EXPECT_EQ(KivoData::getInstance()->getShaBu(), 3);

    // The checks at 2.45 s and 2.55 s after the tap enclose the trophy's arrival at about 2.5 s.
    // The missing loading cover at that moment shows that the usual switch to the map has not
    // started; the cover that comes later leads to the trophy room.
    ASSERT_TRUE(play(R"(
        tap mainbtn_next
        expect qiu count 8
        wait 2.45
        expect jiangbei_open count 0
        wait 0.1
        # The won trophy takes the switch to the map over.
        expect jiangbei_open/jiangbei[1] visible true
        expect loading_cover count 0
        wait 4.2
        expect loading_cover count 1
        wait 1.2
        expect jiangbei/jiangbei[1] visible true
    )"));
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_TROPHY);
    engine::SettingsStore& saved = session().app().settings();
    EXPECT_TRUE(saved.getBoolForKey("trophy1_open", false));
    EXPECT_TRUE(saved.getBoolForKey("map2_open", false)) << "the finished step opens the next on the map";
    EXPECT_TRUE(CollectionManager::getInstance()->getIsAchievementReached(CollectAchievement::ScaldFinished));
}

// Covers input that has to be ignored on the first tray. A grey tool is sampled 0.25 s after its
// tap, the moment at which a white one is at the top of its hop (128 + 50 = 178), so a wrong hop
// could not be missed.
TEST_F(BurnPlaythrough, GreyToolsNeitherMoveNorHopAndNothingHappensOutOfTurn) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment));
    ASSERT_TRUE(play(R"(
        # The tweezers are grey: pulled out of the tray they stay, tapped they do not hop.
        down tool1/niezi
        move tool1/niezi@0,100
        move boli/boli[1]@55,-55
        expect drop_view count 0
        expect tool1/niezi visible true
        expect boli/boli[1] visible true
        up boli/boli[1]@55,-55
        wait 0.3
        expect 1_tangshang_ui/tool/tool1/niezi position [210, 128]
        tap tool1/niezi
        wait 0.25
        expect 1_tangshang_ui/tool/tool1/niezi position [210, 128]
        # The white towel hops, 50 high at half its 0.5 s.
        tap tool1/maojin
        wait 0.25
        expect 1_tangshang_ui/tool/tool1/maojin position [85, 178]
        wait 0.5
        # The medicine cannot be tapped before it is rubbed in.
        tap huli/yaoshui
        wait 0.6
        expect tangshang scale [0, 0]
    )"));
}

// Checks two limits of the towel: a single move removes a single drop even when two are in reach,
// and the liquid does not fade while a drop is left.
TEST_F(BurnPlaythrough, TheTowelWipesOneDropAMoveAndTheLiquidOnlyOnceTheSweatIsGone) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment));
    // Two drops under the towel's edge at once.
    engine::InputDriver driver(session().app());
    // The pointers are checked before use because a null one would crash the whole test program
    // instead of failing this test.
    engine::Node* first = driver.find("hanzhu/hanzhu[1]");
    engine::Node* second = driver.find("hanzhu/hanzhu[2]");
    ASSERT_TRUE(first && second);
    // With the drops 10 apart, the later move to 5 right of the first one is also 5 left of the
    // second. Both are equally near, yet three of the four must remain.
    second->setPosition(first->getPosition() + engine::Vec2{10, 0});
    // The first touch on the liquid after the sweat is gone costs 5 (255 to 250), so the towel is
    // far from done on release. The final wait of 1 s is longer than the 0.65 s within which a
    // finished towel unlocks the tweezers, so grey here means locked and not merely early.
    ASSERT_TRUE(play(R"(
        down tool1/maojin
        move tool1/maojin@0,100
        expect move_head count 1
        # While sweat is left, the liquid stays.
        move 1_tangshang/shui@0,-50
        move 1_tangshang/shui@20,-50
        expect 1_tangshang/shui opacity 255
        move hanzhu/hanzhu[1]@5,-50
        wait 0.3
        expect hanzhu/hanzhu count 3
        expect move_head count 0
        move hanzhu/hanzhu[2]@0,-50
        move hanzhu/hanzhu[3]@0,-50
        move hanzhu/hanzhu[4]@0,-50
        wait 0.3
        expect hanzhu/hanzhu count 0
        move 1_tangshang/shui@0,-50
        expect 1_tangshang/shui opacity 250
        up 1_tangshang/shui@0,-50
        # Partly wiped: no hint, and the tweezers stay grey.
        expect circle_head count 0
        wait 1
        expect tool1/niezi color [100, 100, 100]
    )"));
}

// Releases the tweezers away from the dish with a shard in them. The shard must show again, the
// dish must slide out empty, and the plaster must stay grey. Playing the full tweezers script
// afterwards shows that the failed try left nothing behind that would spoil the count of three.
TEST_F(BurnPlaythrough, TweezersLetGoOfAShardPutItBackAndSendTheDishAway) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment + kTowel));
    ASSERT_TRUE(play(R"(
        down tool1/niezi
        move tool1/niezi@0,100
        expect instruct_head count 1
        move boli/boli[2]@55,-55
        expect boli/boli[2] visible false
        expect instruct_head count 0
        expect drop_view picture pd_1_tangshang/pd_shiyong/pd_niezi2.png
        wait 0.6
        expect 1_tangshang/tuopan position [546.36, 657.29]
        up 200 200
        wait 0.6
        expect boli/boli[2] visible true
        expect 1_tangshang/tuopan position [1000, 548.04]
        expect 1_tangshang/tuopan children 0
        expect tool1/chuangketie color [100, 100, 100]
    )"));
    // The same shard can be picked again, and all three in the dish unlock the plaster.
    ASSERT_TRUE(play(tweezers()));
}

TEST_F(BurnPlaythrough, DotsAndMarkersOutOfTurnDoNothingAndTheClosingMarkerChimesEachTime) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment + throughCloseUp()));
    // Dot 3 is tried three times: before dot 1, after dot 1 and after dot 2, and only the last try
    // counts. A dot also shows the dash that leads to it, so dot 3 lights dash 2 while dash 3
    // stays at 1.
    ASSERT_TRUE(play(std::string(R"(
        down tool1/bi
        move tool1/bi@0,100
        move tangshang/dian/dian[3])") +
                     kTip + R"(
        expect tangshang/dian/dian[3] opacity 255
        expect tangshang/dian/dian_[3] opacity 1
        move tangshang/dian/dian[1])" +
                     kTip + R"(
        expect tangshang/dian/dian[1] opacity 1
        expect tangshang/dian/dian_[1] opacity 255
        move tangshang/dian/dian[3])" +
                     kTip + R"(
        expect tangshang/dian/dian[3] opacity 255
        move tangshang/dian/dian[2])" +
                     kTip + R"(
        move tangshang/dian/dian[3])" +
                     kTip + R"(
        expect tangshang/dian/dian[3] opacity 1
        expect tangshang/xuxian/xuxian[2] opacity 255
        expect tangshang/xuxian/xuxian[3] opacity 1
        up 200 200
        wait 0.4
    )"));
    // The scalpel is still grey; the pen finishes the outline.
    std::string rest = "down tool1/bi\nmove tool1/bi@0,100\n";
    // Dots 1 to 3 stay done although the pen was let go, so the second grip goes on at dot 4. Dash
    // 12 is already lit after the last dot, before the closing marker is touched.
    for (int i = 4; i <= 12; ++i) rest += "move tangshang/dian/dian[" + std::to_string(i) + "]" + kTip + "\n";
    ASSERT_TRUE(play(rest + "expect tangshang/xuxian/xuxian[12] opacity 255\nwait 0.6\n"));
    // Once every dot is done, the first marker closes the outline, with its sound, every time.
    const size_t before = played(audio(), "anniuA.mp3");
    // The pen is still held from the script before. Moving off to 200 200 between rounds makes
    // each touch a new arrival on the marker, and counting from the earlier total leaves out what
    // was played while tracing.
    for (int time = 1; time <= 2; ++time) {
        ASSERT_TRUE(play(std::string("move tangshang/dian/dian_[1]") + kTip +
                         "\nexpect tangshang/xuxian/xuxian[12] opacity 255\nmove 200 200\nwait 0.6\n"));
        EXPECT_EQ(played(audio(), "anniuA.mp3"), before + static_cast<size_t>(time));
    }
    // The scalpel keeps the same order: marker 2 is ignored before marker 1, and marker 3 is
    // ignored while marker 2 is still due.
    ASSERT_TRUE(play(std::string(R"(
        up 200 200
        wait 0.6
        down tool1/shoushudao
        move tool1/shoushudao@0,100
        move tangshang/dian/dian_[2])") +
                     kTip + R"(
        expect tangshang/dian/dian_[2] opacity 255
        move tangshang/dian/dian_[1])" +
                     kTip + R"(
        expect tangshang/dian/dian_[1] opacity 1
        move tangshang/dian/dian_[3])" +
                     kTip + R"(
        expect tangshang/dian/dian_[3] opacity 255
        up 200 200
    )"));
}

// Two conditions must meet before the gauze turns white: all sixteen stitches, and a change to
// page 2 after them. The swipe script already ends with a 0.3 s wait, so the last two colour
// checks fall 0.45 s and 0.55 s after the swipe, around the unlock at 0.5 s.
TEST_F(BurnPlaythrough, TheGauzeUnlocksOnlyAtAPageChangeAfterSixteenStitches) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment + throughCloseUp()));
    ASSERT_TRUE(play(pen() + scalpel() + kNewSkin));
    ASSERT_TRUE(play(kToPage2 + "wait 0.6\nexpect tool2/shabu color [100, 100, 100]\n" + kToPage1));
    // Fifteen stitches and a page change: still grey.
    std::string fifteen = "down tool1/zhen\nmove tool1/zhen@0,100\n";
    for (int i = 1; i <= 15; ++i)
        fifteen += "move xian_tishi/xian_tishi[" + std::to_string(i) + "]" + kNeedleTip + "\n";
    // A stitch whose hint is not shown does not sew.
    fifteen += "expect xian_tishi/xian_tishi[16] opacity 255\nup 200 200\nwait 0.4\n";
    // The extra 0.6 s goes well past the unlock delay, so the grey gauze is really locked. The way
    // back to page 1 is needed because the needle lies there.
    ASSERT_TRUE(play(fifteen + kToPage2 + "wait 0.6\nexpect tool2/shabu color [100, 100, 100]\n" + kToPage1));
    // The sixteenth, and no page change yet: still grey; then page 2 unlocks it 0.5 s later.
    ASSERT_TRUE(play(std::string("down tool1/zhen\nmove tool1/zhen@0,100\nmove xian_tishi/xian_tishi[16]") +
                     kNeedleTip + "\nup 200 200\nwait 1\nexpect tool2/shabu color [100, 100, 100]\n" +
                     kToPage2 +
                     "wait 0.15\nexpect tool2/shabu color [100, 100, 100]\nwait 0.1\nexpect tool2/shabu "
                     "color [255, 255, 255]\n"));
    // "up" cannot be tapped before a gauze is chosen.
    ASSERT_TRUE(play(kOpenGauzeList + R"(
        expect 1_tangshang_ui_0/up scale [0, 0]
        tap 1_tangshang_ui_0/up
        wait 0.6
        expect tangshang scale [1, 1]
        expect 1_tangshang_ui_0/up scale [0, 0]
        tap scald_shabu_icon[3]
        wait 0.7
        tap 1_tangshang_ui_0/up
        wait 0.1
        # A second tap as the button shrinks away does not open the list again.
        tap 1_tangshang_ui_0/up
        wait 1
        expect scald_list position [170, -110]
        expect tangshang scale [0, 0]
        expect mainbtn_next visible true
    )"));
}

// After 0.05 s, a tenth of the zoom, the scale is already 0.41, so the zoom starts fast and the
// second tap lands on a moving close-up. The long wait then passes the tray change, where a tap
// taken twice would leave two second trays.
TEST_F(BurnPlaythrough, ASecondTapDuringTheZoomOpensTheCloseUpOnce) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment + kTowel + tweezers() + kPlaster + kCotton));
    ASSERT_TRUE(play(R"(
        tap huli/yaoshui
        # Early in the zoom the close-up is still small.
        wait 0.05
        expect tangshang scale [0.41, 0.41]
        tap huli/yaoshui
        wait 1.5
        expect 1_tangshang_ui_0 count 1
        expect 1_tangshang_ui visible false
    )"));
}

// Leaves in the middle of the close-up and comes back without a relaunch, so whatever the game
// keeps in memory survives the trip. Playing the whole towel script again shows that the drops and
// the liquid are restored too, not just the tool colours.
TEST_F(BurnPlaythrough, ASecondVisitStartsAgainAtTheTowel) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap + kToTreatment + throughCloseUp()));
    EXPECT_EQ(KivoData::getInstance()->getToolType(), 2);
    ASSERT_TRUE(play(R"(
        tap mainbtn_map
        wait 1.4
        expect ditu count 1
    )" + kToTreatment +
                     R"(
        expect 1_tangshang_ui_0 count 0
        expect tool1/maojin color [255, 255, 255]
        expect tool1/niezi color [100, 100, 100]
    )" + kTowel));
}

}  // namespace
}  // namespace kivo::test
