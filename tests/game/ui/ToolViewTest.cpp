/*
 * Drives a tool tray with scripted touches and checks which node it picks, when drags, taps and
 * page turns happen, how boxes open, and when its class-level pointer lets go. SetUp launches the
 * game, changes to a step without a view and hangs one FixtureTray on the main layer. Touches then
 * go in through test() or straight to the tray's handlers, and advance() moves the animations on.
 * Results are read from node states, from m_audio and from what the tray records in calls, moves
 * and pagesDecoded. These records pile up, so a test that repeats cases on one tray clears them in
 * between.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/input/Touch.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/ui/KivoViewInstance.h"
#include "game/ui/MoveToolView.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ui/FixtureViews.h"

namespace kivo::test {
namespace {

// The design size as the window: small scale 1, so layout units are window pixels.
class ToolViewTest : public GameFixture {
protected:
    ToolViewTest() : GameFixture({680, 1024}) {}
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // A screen without a view: the tests own the main layer.
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);
        m_tray = addTray();
    }
    std::shared_ptr<FixtureTray> addTray() {
        // The main layer shares ownership with the returned pointer, so dropping one of the two
        // does not destroy the tray. The 0.6 s lets the slide-in end; before that pagesX() need
        // not be 0 and tools are not yet under the points the tests touch.
        auto tray = FixtureTray::create();
        KivoMainLayer::getInstance()->addChild(tray);
        advance(0.6);  // three pages slide in
        return tray;
    }
    float pagesX() const { return m_tray->getToolsNode()->getPositionX(); }
    // Compares whole entries, so "click" would not find "click shuazi". It tells neither order nor
    // count, and an old entry keeps matching until calls is cleared.
    bool has(const std::string& call) const {
        for (const auto& c : m_tray->calls) {
            if (c == call) return true;
        }
        return false;
    }

    std::shared_ptr<FixtureTray> m_tray;
};

TEST_F(ToolViewTest, TouchBeginTakesTheTopMostToolPastShadowsAndNoClickThenUpThenBg) {
    struct Case {
        const char* name;
        engine::Vec2 point;
        const char* tray;   // MoveToolView's pick; "" refused
        const char* plain;  // ToolView's own pick; "" refused
    };
    const Case cases[] = {
        {"a tool", {90, 140}, "shuazi", "shuazi"},
        {"the later of two overlapping tools", {145, 110}, "gaobu", "gaobu"},
        {"a tool under a noclick", {560, 110}, "ximiannai2", "ximiannai2"},
        {"a closed box (the open one is hidden)", {290, 110}, "he_guan", "he_guan"},
        {"a shadow alone", {90, 30}, "bg", ""},
        {"a noclick alone", {30, 30}, "bg", ""},
        {"the tray's button", {640, 190}, "up", "up"},
        {"above the tray", {340, 400}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Touch touch(0, c.point);
        // The qualified name skips the override and runs the base class pick alone; the call below
        // goes through MoveToolView. The rows where they differ, a shadow or a noclick alone, show
        // that the tray claims such a touch for its background "bg" where the base refuses it.
        bool claimed = m_tray->ToolView::onTouchBegan(&touch, nullptr);
        EXPECT_EQ(claimed, std::string(c.plain) != "");
        // The click node is read only after a claimed touch, and a refusal is compared as an empty
        // name.
        EXPECT_EQ(claimed ? m_tray->getClickNode()->getName() : "", c.plain);
        claimed = m_tray->onTouchBegan(&touch, nullptr);
        EXPECT_EQ(claimed, std::string(c.tray) != "");
        EXPECT_EQ(claimed ? m_tray->getClickNode()->getName() : "", c.tray);
    }
}

TEST_F(ToolViewTest, BoxesOpenAndCloseByTheTouchedNode) {
    struct Case {
        const char* touched;  // null: as onInitTool closes every box
        bool heOpen;
        bool hezi2Open;
        const char* openName;
    };
    // One after the other on the same tray: each row starts where the one before left the boxes.
    const Case cases[] = {
        {"he_guan", true, false, "he"},       {"hezi2_guan", false, true, "hezi2"},
        {"hezi2_kai", false, false, "hezi2"}, {"he_guan", true, false, "he"},
        {"shuazi", false, false, "he"},       {"hezi2_guan", false, true, "hezi2"},
        {nullptr, false, false, "hezi2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.touched ? c.touched : "no node");
        // A closed picture opens its box and shuts the other one; an open picture, a plain tool or
        // null shuts both.
        m_tray->onDecodeHeZiState(c.touched ? m_tray->tool("tool1", c.touched) : nullptr);
        EXPECT_EQ(m_tray->tool("tool1", "he_kai")->isVisible(), c.heOpen);
        EXPECT_EQ(m_tray->tool("tool1", "he_guan")->isVisible(), !c.heOpen);
        EXPECT_EQ(m_tray->tool("tool1", "hezi2_kai")->isVisible(), c.hezi2Open);
        EXPECT_EQ(m_tray->tool("tool1", "hezi2_guan")->isVisible(), !c.hezi2Open);
        // The name is that of the box opened last, and closing does not clear it: touching
        // "hezi2_kai" hides the open picture, yet the name stays "hezi2". A reader who needs to
        // know whether a box is open must look at its visibility.
        EXPECT_EQ(m_tray->getOpenHeZiName(), c.openName);
    }
}

TEST_F(ToolViewTest, DragsStartOnlyOnceTheFingerLeavesTheTray) {
    struct Case {
        const char* name;
        bool vertical;
        TOOL_DROP_TYPE type;
        engine::Vec2 move;
        bool drag;
    };
    const Case cases[] = {
        {"horizontal: sideways", false, TOOL_DROP_PULL_OUT, {250, 0}, false},
        {"horizontal: down", false, TOOL_DROP_PULL_OUT, {0, -100}, false},
        {"horizontal: up 60", false, TOOL_DROP_PULL_OUT, {0, 60}, false},
        {"horizontal: up 61", false, TOOL_DROP_PULL_OUT, {0, 61}, true},
        {"vertical: left 60", true, TOOL_DROP_PULL_OUT, {-60, 0}, false},
        {"vertical: left 61", true, TOOL_DROP_PULL_OUT, {-61, 0}, true},
        {"vertical: right", true, TOOL_DROP_PULL_OUT, {250, 0}, false},
        {"vertical: up", true, TOOL_DROP_PULL_OUT, {0, 300}, false},
        {"at once: the first move", false, TOOL_DROP_AT_ONCE, {5, 0}, true},
        {"never", false, TOOL_DROP_NONE, {0, 300}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tray for each case starts with empty calls, on page 1 and with no drag left over.
        // Without it a "began shuazi" from one row would satisfy the next.
        m_tray->removeFromParent();
        m_tray = addTray();
        m_tray->setIsVertical(c.vertical);
        m_tray->setDropType(c.type);
        test().down(90, 110);
        // With TOOL_DROP_PULL_OUT the distance counts along one axis, up for a horizontal tray and
        // left for a vertical one, and must exceed 60. A finger going from y 110 to 170 has moved
        // 60 and drags nothing; at 171 the drag starts.
        test().move(90 + c.move.x, 110 + c.move.y);
        EXPECT_EQ(has("began shuazi"), c.drag);
        EXPECT_EQ(m_tray->getDropingView() != nullptr, c.drag);
        test().up(90 + c.move.x, 110 + c.move.y);
        // The end is reported just for a drag that began, so a release after a mere swipe leaves
        // no "ended".
        EXPECT_EQ(has("ended"), c.drag);
        advance(0.4);
    }
}

TEST_F(ToolViewTest, ADragStartPulsesTheDraggedPictureRocksTheToolAndSnapsThePagesBack) {
    engine::Node* shuazi = m_tray->tool("tool1", "shuazi");
    engine::Node* shadow = m_tray->tool("tool1", "yingzi");
    test().down(90, 110);
    // A sideways move of 40 stays inside the tray, so it scrolls the pages and reports nothing to
    // the tool.
    test().move(130, 110);
    EXPECT_FLOAT_EQ(pagesX(), 40.0f) << "the pages follow the finger";
    EXPECT_TRUE(m_tray->calls.empty());
    // Cleared here so that the one click sound counted below belongs to the start of the drag and
    // not to the touch before it.
    m_audio->clear();
    // The finger is now 80 above its start, past the 60 limit, and this move turns the swipe into
    // a drag. The click node is let go at once, so the later release cannot count as a tap too.
    test().move(130, 190);
    ASSERT_TRUE(has("began shuazi"));
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    EXPECT_EQ(m_tray->getClickNode(), nullptr);
    EXPECT_FALSE(shadow->isVisible());
    engine::Sprite* picture = m_tray->getDropingView();
    ASSERT_NE(picture, nullptr);
    // The times below add up from the drag start: at 0.2 s the pages are back and the picture is
    // largest, at 0.5 s the tool leans to -20 degrees, and at 1.0 s to 20. Changing one advance
    // shifts the checks after it.
    advance(0.2);
    EXPECT_FLOAT_EQ(pagesX(), 0.0f) << "back to page 1 in 0.2 s";
    EXPECT_NEAR(picture->getScale(), 1.2f, 1e-4) << "the picture swells, then shrinks back";
    EXPECT_NEAR(shuazi->getPositionY(), 140.0f, 1e-3) << "the tool rises 30 units";
    advance(0.3);
    EXPECT_NEAR(shuazi->getRotation(), -20.0f, 1e-3);
    advance(0.5);
    EXPECT_NEAR(shuazi->getRotation(), 20.0f, 1e-3) << "and rocks";
    EXPECT_NEAR(picture->getScale(), 1.0f, 1e-4);

    test().move(200, 400);
    // Two moves came before this one, but neither counts: the first scrolled the pages and the
    // second began the drag.
    EXPECT_EQ(m_tray->moves, 1);
    EXPECT_FLOAT_EQ(pagesX(), 0.0f) << "moves of a drag leave the pages alone";
    test().up(200, 400);
    EXPECT_TRUE(has("ended"));
    // The release puts the tool's height and rotation back at once, with no time advanced. The
    // picture still needs up to 0.3 s to fly back, after which the tool and its shadow show.
    EXPECT_FLOAT_EQ(shuazi->getPositionY(), 110.0f);
    EXPECT_FLOAT_EQ(shuazi->getRotation(), 0.0f);
    advance(0.3);
    EXPECT_TRUE(shuazi->isVisible()) << "the picture flew back";
    EXPECT_TRUE(shadow->isVisible());
}

// The distance is cut to a whole number toward zero before the comparison with 50. So 50.9 counts
// as 50 and is a tap, and -50.9 counts as -50, where rounding down would give -51 and lose it.
// Each axis is judged alone: (50, -50.9) is a tap although the finger moved about 71 units.
TEST_F(ToolViewTest, ATapMovesAtMostFiftyWholeUnitsOnEachAxis) {
    struct Case {
        engine::Vec2 delta;
        bool tap;
    };
    const Case cases[] = {
        {{0, 0}, true},       {{50.9f, 0}, true}, {{-50.9f, 0}, true}, {{0, 50.9f}, true},
        {{50, -50.9f}, true}, {{51, 0}, false},   {{-51, 0}, false},   {{0, -51}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.delta.x << ", " << c.delta.y);
        // Both records are emptied for each row, as the same tool is tapped again and an earlier
        // click would hide a missing one.
        m_tray->calls.clear();
        m_audio->clear();
        test().down(90, 110);
        test().up(90 + c.delta.x, 110 + c.delta.y);
        EXPECT_EQ(has("click shuazi"), c.tap);
        EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), c.tap ? 1u : 0u);
        advance(0.3);
    }
    m_tray->calls.clear();
    test().tap(330, 200);
    EXPECT_TRUE(m_tray->calls.empty()) << "a tap on the background is no tool's";
    test().tap(640, 190);
    EXPECT_TRUE(has("click up"));
}

TEST_F(ToolViewTest, SwipesTurnPagesWithinTheBoundsAndMoveTheDots) {
    auto dots = [&] {
        std::vector<std::string> pictures;
        for (const auto& dot : m_tray->getPageDots()->getChildren()) {
            pictures.push_back(dot->getPictureName() == MoveToolView::kCurrentDot ? "c" : "n");
        }
        return pictures;
    };
    // Starts on the tray's background, so no tool takes part. The position is checked before the
    // release, while the pages still hang on the finger, and the 0.2 s afterwards lets them settle
    // on a page.
    auto swipe = [&](float dx, float checkX) {
        test().down(330, 200);
        test().move(330 + dx, 200);
        EXPECT_FLOAT_EQ(pagesX(), checkX) << "the pages follow the finger";
        test().up(330 + dx, 200);
        advance(0.2);
    };
    EXPECT_FLOAT_EQ(pagesX(), 0.0f) << "slid in to page 1";
    EXPECT_EQ(dots(), (std::vector<std::string>{"c", "n", "n"}));
    // Dot spacing: 24 x 0.5 x 3 = 36, the row centred on the 680-wide window.
    const auto& first = m_tray->getPageDots()->getChildren().at(0);
    const auto& third = m_tray->getPageDots()->getChildren().at(2);
    // Each dot takes 36 units, so three take 108 and the row starts at (680 - 108) / 2 = 286. The
    // third stands two spacings on, at 286 + 72 = 358.
    EXPECT_FLOAT_EQ(first->getPositionX(), 286.0f);
    EXPECT_FLOAT_EQ(third->getPositionX(), 358.0f);
    EXPECT_FLOAT_EQ(first->getPositionY(), 18.0f);

    struct Step {
        const char* name;
        float dx;
        float whileMoving;
        int page;
    };
    // One seventh of the window is 97.1 units.
    const Step steps[] = {
        {"page 1: right does nothing", 200, 200, 1},
        {"too short", -95, -95, 1},
        {"left", -100, -100, 2},
        {"left again", -300, -980, 3},
        {"last page: left does nothing", -200, -1560, 3},
        {"right", 150, -1210, 2},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // While the finger is down the pages stand at their resting place plus the swipe: page 2
        // rests at -680, so -300 more gives -980. They follow past the last page too, -1360 - 200
        // = -1560, and spring back on release.
        swipe(s.dx, s.whileMoving);
        EXPECT_EQ(m_tray->getCurrentPage(), s.page);
        EXPECT_FLOAT_EQ(pagesX(), (1 - s.page) * 680.0f);
        std::vector<std::string> expected(3, "n");
        expected[static_cast<size_t>(s.page - 1)] = "c";
        EXPECT_EQ(dots(), expected);
    }
    // Just the three real turns are recorded; the short swipe and the two at the edges add
    // nothing, and neither does the first showing of page 1.
    EXPECT_EQ(m_tray->pagesDecoded, (std::vector<int>{2, 3, 2}));

    m_tray->onPageTrue(false);
    EXPECT_FALSE(m_tray->getPageDots()->isVisible());
}

TEST_F(ToolViewTest, ALockedToolNeitherDragsNorTaps) {
    // The move goes 140 up, far enough to start a drag with a free tool, and too far for the
    // release to be a tap.
    test().down(560, 110);
    test().move(560, 250);
    EXPECT_FALSE(has("began ximiannai2"));
    EXPECT_EQ(m_tray->getDropingView(), nullptr);
    test().up(560, 250);
    m_audio->clear();
    test().tap(560, 110);
    EXPECT_FALSE(has("click ximiannai2"));
    // The click sound plays for a locked tool as well, so the sound does not prove that the tool
    // reacted.
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    // The tap offered the unlock for coins instead; the offer is closed again.
    ASSERT_NE(test().find("buy/buy/close"), nullptr);
    test().tap("buy/buy/close");
    EXPECT_EQ(test().find("buy/buy/close"), nullptr);

    // The same name with another tag is free.
    m_tray->setCurrentPage(2);
    // Setting the page number alone is followed by onInitPage and 0.2 s, so that page 2 stands
    // under the finger before the tap at (340, 110).
    m_tray->onInitPage(true);
    advance(0.2);
    test().tap(340, 110);
    EXPECT_TRUE(has("click ximiannai2"));
}

TEST_F(ToolViewTest, ToolsGoHomeToWhereTheyStoodOnEntry) {
    engine::Node* shuazi = m_tray->tool("tool1", "shuazi");
    engine::Node* mianmo = m_tray->tool("tool2", "mianmo");
    engine::Node* shadow = m_tray->tool("tool1", "yingzi");
    shuazi->setPosition(10, 10);
    shuazi->setRotation(45);
    mianmo->setVisible(false);
    m_tray->tool("tool1", "he_kai")->setVisible(true);
    // One call restores position, rotation and visibility and shuts the boxes, on page 2 as well
    // as on the page in view.
    m_tray->onInitTool();
    EXPECT_EQ(shuazi->getPosition(), (engine::Vec2{90, 110}));
    EXPECT_FLOAT_EQ(shuazi->getRotation(), 0.0f);
    EXPECT_TRUE(mianmo->isVisible());
    EXPECT_FALSE(m_tray->tool("tool1", "he_kai")->isVisible());

    m_tray->onForeverJumpTool("shuazi");
    EXPECT_FALSE(shadow->isVisible());
    // A quarter of a second in, the tool is in the air; after a full second it is back at 110,
    // with its action still running.
    advance(0.25);
    EXPECT_GT(shuazi->getPositionY(), 110.0f);
    advance(0.75);
    EXPECT_NEAR(shuazi->getPositionY(), 110.0f, 1e-3) << "a hop in place";
    EXPECT_EQ(shuazi->getNumberOfRunningActions(), 1u) << "forever";

    engine::Touch touch(0, {90, 110});
    // The hop acts on the click node, so a touch must choose the tool first.
    m_tray->onTouchBegan(&touch, nullptr);
    m_tray->onToolClickJump();
    EXPECT_FALSE(shadow->isVisible());
    advance(0.5);
    EXPECT_TRUE(shadow->isVisible());
    EXPECT_NEAR(shuazi->getPositionY(), 110.0f, 1e-3);
    EXPECT_EQ(shuazi->getNumberOfRunningActions(), 0u) << "one hop, the forever one stopped";
}

TEST_F(ToolViewTest, TheInstancePointerNeverOutlivesItsTray) {
    EXPECT_EQ(FixtureTray::FixtureTrayInstance.get(), m_tray.get());
    // m_tray still owns the tray, so this checks that leaving the scene is enough to clear the
    // pointer, without destruction.
    m_tray->removeFromParent();
    EXPECT_FALSE(FixtureTray::FixtureTrayInstance) << "left the scene (still alive here)";

    auto first = addTray();
    auto second = addTray();
    EXPECT_EQ(FixtureTray::FixtureTrayInstance.get(), second.get());
    first->removeFromParent();
    EXPECT_EQ(FixtureTray::FixtureTrayInstance.get(), second.get())
        << "an older tray leaves the newer one be";
    // Drops the test's own handle; the main layer still owns the newer tray, so the pointer must
    // stay. Removing the children then destroys it, which is the second way for the pointer to
    // become null.
    second.reset();
    EXPECT_EQ(FixtureTray::FixtureTrayInstance.get(),
              KivoMainLayer::getInstance()->getChildren().back().get());
    KivoMainLayer::getInstance()->removeAllChildren();
    EXPECT_FALSE(FixtureTray::FixtureTrayInstance) << "destroyed";
    EXPECT_EQ(FixtureTray::FixtureTrayInstance.operator->(), nullptr);
}

}  // namespace
}  // namespace kivo::test
