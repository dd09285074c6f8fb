/*
 * Drives a TableView with rows of known length and compares its offsets, live cells, pixels and
 * touch reports with worked-out numbers. Rows is both the data source and the delegate: it answers
 * the table's questions and logs them, and the tests read those logs. makeTable connects the two
 * and does the first load. In vertical tables the offset is the y of the container's lower edge in
 * the window, so the top of the list is at the minimum offset and scrolling towards the last row
 * raises it to 0.
 */
#include "engine/scene/TableView.h"

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TableViewCell.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::Size;
using engine::TableView;
using engine::TableViewCell;
using engine::Vec2;

// Cells of given lengths along the scrolling axis; reuses dequeued cells and counts what it made.
class Rows : public engine::TableViewDataSource, public engine::TableViewDelegate {
public:
    explicit Rows(std::vector<float> lengths, float across = 100.0f)
        : lengths(std::move(lengths)), across(across) {}

    // A length of 50 with the default across gives 100 x 50 in a vertical table and 50 x 100 in a
    // horizontal one. The index is not checked, so it must be below numberOfCells.
    Size cellSizeForIndex(TableView* table, size_t idx) override {
        float l = lengths[idx];
        return table->getDirection() == TableView::Direction::Vertical ? Size{across, l} : Size{l, across};
    }
    std::shared_ptr<TableViewCell> cellAtIndex(TableView* table, size_t idx) override {
        // Logged before the cell is obtained, so the list holds each request in order whether the
        // cell is new or reused.
        asked.push_back(idx);
        auto cell = table->dequeueCell();
        if (cell) {
            ++reused;
        } else {
            cell = TableViewCell::create();
            ++made;
        }
        // The index is not set here, yet indicesInView and cellTouched read it from the cell, so
        // the table has to assign it after this returns.
        return cell;
    }
    size_t numberOfCells(TableView*) override { return lengths.size(); }
    void cellTouched(TableView* table, TableViewCell* cell) override {
        touched.push_back(cell->getIdx());
        // Runs last, after the index has been read, because the handler may remove the table and
        // with it the cell.
        if (onTouched) onTouched(table, cell);
    }

    std::vector<float> lengths;
    float across;
    std::vector<size_t> asked;
    int made = 0;
    int reused = 0;
    std::vector<size_t> touched;
    std::function<void(TableView*, TableViewCell*)> onTouched;
};

std::vector<size_t> indicesInView(const TableView& table) {
    std::vector<size_t> out;
    for (TableViewCell* cell : table.getCellsInView()) out.push_back(cell->getIdx());
    return out;
}

// Direction, source and delegate are set before the reload, since the reload asks for cell sizes
// and Rows works those out from the direction. The table gets the address of the caller's rows, so
// later changes to lengths show at the next reload.
std::shared_ptr<TableView> makeTable(Rows& rows, Size view, TableView::Direction direction) {
    auto table = TableView::create(nullptr, view);
    table->setDirection(direction);
    table->setDataSource(&rows);
    table->setDelegate(&rows);
    table->reloadData();
    return table;
}

// A table of ten 50-unit rows in a 100 x 200 window at (100, 100) of the running scene.
class TableViewTouch : public ::testing::Test {
protected:
    // Ten rows of 50 make 500 units of content in a 200-unit window, so the offset starts at 200 -
    // 500 = -300 and can rise to 0.
    void SetUp() override {
        table = makeTable(rows, {100, 200}, TableView::Direction::Vertical);
        table->setPosition(100, 100);
        test.scene()->addChild(table);
    }

    kivo::test::TestApp test;
    Rows rows{std::vector<float>(10, 50.0f)};
    std::shared_ptr<TableView> table;
};

TEST(TableView, OffsetLimitsFollowTheCellSizesInBothDirections) {
    struct Case {
        const char* name;
        TableView::Direction direction;
        std::vector<float> lengths;
        Vec2 min;
        Vec2 max;
        Vec2 start;  // after the first reload
    };
    // The minimum is the view length less the content length: 200 - 250 = -50 for the long lists.
    // A short vertical list has a single allowed offset, 200 - 110 = 90, which pushes its rows up
    // to the top edge; an empty one gives 200 - 0. A short horizontal list stays at 0, as its
    // start edge is already the left one.
    const Case cases[] = {
        {"vertical, longer than the view",
         TableView::Direction::Vertical,
         {50, 80, 120},
         {0, -50},
         {0, 0},
         {0, -50}},
        {"vertical, shorter: top aligned",
         TableView::Direction::Vertical,
         {50, 60},
         {0, 90},
         {0, 90},
         {0, 90}},
        {"horizontal, longer than the view",
         TableView::Direction::Horizontal,
         {50, 80, 120},
         {-50, 0},
         {0, 0},
         {0, 0}},
        {"horizontal, shorter: left aligned", TableView::Direction::Horizontal, {30}, {0, 0}, {0, 0}, {0, 0}},
        {"empty", TableView::Direction::Vertical, {}, {0, 200}, {0, 200}, {0, 200}},
    };
    kivo::test::TestApp test;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(c.lengths);
        // The window is 200 long on the scrolling axis in both directions, so the same lengths
        // give matching limits.
        Size view = c.direction == TableView::Direction::Vertical ? Size{100, 200} : Size{200, 100};
        auto table = makeTable(rows, view, c.direction);
        EXPECT_EQ(table->minContainerOffset(), c.min);
        EXPECT_EQ(table->maxContainerOffset(), c.max);
        EXPECT_EQ(table->getContentOffset(), c.start);
        // Offsets outside the limits are clamped to them.
        table->setContentOffset({-1000, -1000});
        EXPECT_EQ(table->getContentOffset(), c.min);
        table->setContentOffset({1000, 1000});
        EXPECT_EQ(table->getContentOffset(), c.max);
    }
}

TEST(TableView, FillsFromTheTopAndFromTheLeft) {
    kivo::test::TestApp test;
    struct Case {
        const char* name;
        TableView::Direction direction;
        Size view;
        // Where cell 0's lower-left corner shows inside the window.
        Vec2 firstCellInView;
        std::vector<size_t> inView;
    };
    const Case cases[] = {
        {"vertical", TableView::Direction::Vertical, {100, 200}, {0, 150}, {0, 1, 2, 3}},
        {"horizontal", TableView::Direction::Horizontal, {200, 100}, {0, 0}, {0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rows rows(std::vector<float>(10, 50.0f));
        auto table = makeTable(rows, c.view, c.direction);
        EXPECT_EQ(indicesInView(*table), c.inView);
        TableViewCell* first = table->cellAtIndex(0);
        ASSERT_NE(first, nullptr);
        // A cell's position is relative to the container, so the offset is added to get its place
        // in the window. Vertically cell 0 sits at 500 - 50 = 450, and 450 - 300 = 150.
        EXPECT_EQ(first->getPosition() + table->getContentOffset(), c.firstCellInView);
        // Cell 1 follows cell 0 away from the start edge.
        Vec2 step = table->cellAtIndex(1)->getPosition() - first->getPosition();
        EXPECT_EQ(step, c.direction == TableView::Direction::Vertical ? Vec2(0, -50) : Vec2(50, 0));
        // Cell 4 would begin exactly at the window's far edge, 200 units from the start. Touching
        // the edge does not count as being in view, and a cell out of view is reported as null.
        EXPECT_EQ(table->cellAtIndex(4), nullptr);
    }
}

TEST(TableView, ScrollingThroughAHundredCellsReusesAHandful) {
    kivo::test::TestApp test;
    Rows rows(std::vector<float>(100, 40.0f));
    auto table = makeTable(rows, {100, 200}, TableView::Direction::Vertical);
    Vec2 min = table->minContainerOffset();
    // A hundred rows of 40 are 4000 units long, and 200 - 4000 = -3800.
    ASSERT_EQ(min, Vec2(0, -3800));
    size_t mostLive = 0;
    // Steps of 7 do not divide the row length of 40, so the window's edges meet the rows at many
    // different alignments. The last step stops at -6, which is why the offset 0 is set separately
    // after the loop.
    for (float y = min.y; y <= 0.0f; y += 7.0f) {
        table->setContentOffset({0, y});
        std::vector<size_t> live = indicesInView(*table);
        mostLive = std::max(mostLive, live.size());
        ASSERT_FALSE(live.empty());
        // Exactly the rows that intersect the window, and only they are children of the container.
        float top = 3800.0f + y;  // distance from the content's top edge to the window's top
        size_t first = static_cast<size_t>(top / 40.0f);
        // Subtracting 1 after rounding up leaves out a row that starts right at the window's
        // bottom. With top 0 the last row is 5 - 1 = 4; with top 7 it is ceil(207 / 40) - 1 = 5,
        // so six rows are live.
        size_t last = static_cast<size_t>(std::ceil((top + 200.0f) / 40.0f)) - 1;
        ASSERT_EQ(live.front(), first) << "at offset " << y;
        ASSERT_EQ(live.back(), std::min<size_t>(last, 99)) << "at offset " << y;
        ASSERT_EQ(table->getContainer()->getChildrenCount(), live.size());
    }
    table->setContentOffset({0, 0});
    EXPECT_EQ(indicesInView(*table).back(), 99u);
    // Five rows fill the 200 units exactly, and a sixth shows when both ends are cut.
    EXPECT_LE(mostLive, 6u);
    EXPECT_LE(rows.made, 8);
    // Every one of the 100 rows is asked for at least once, so with at most 8 cells made, at least
    // 92 requests must have been met by reuse.
    EXPECT_GT(rows.reused, 90);
}

TEST(TableView, ReloadReadsTheDataAgain) {
    kivo::test::TestApp test;
    Rows rows(std::vector<float>(10, 50.0f));
    auto table = makeTable(rows, {100, 200}, TableView::Direction::Vertical);

    // Same data, scrolled to the middle: the offset stays and the cells in view are asked again.
    table->setContentOffset({0, -150});
    // Drops the requests made by the first load and by the scroll, so the list shows just what the
    // reload asks for.
    rows.asked.clear();
    table->reloadData();
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -150));
    // The window's top is 300 - 150 = 150 units below the content's top, so it covers 150..350,
    // which is rows 3 to 6.
    EXPECT_EQ(rows.asked, (std::vector<size_t>{3, 4, 5, 6}));

    // Fewer, taller rows: new limits, the offset clamped into them, the old cells gone.
    rows.lengths = {120, 120};
    table->reloadData();
    EXPECT_EQ(table->numberOfCells(), 2u);
    EXPECT_EQ(table->minContainerOffset(), Vec2(0, -40));
    // The content is now 240 units long, so the minimum is 200 - 240 = -40; the old offset of -150
    // lies below that and is raised to it.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -40));
    EXPECT_EQ(indicesInView(*table), (std::vector<size_t>{0, 1}));
    // Counts the container's children as well, because a stale cell could be gone from the list in
    // view and still be drawn.
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 2u);

    // No rows at all.
    rows.lengths.clear();
    table->reloadData();
    EXPECT_TRUE(table->getCellsInView().empty());
    EXPECT_EQ(table->getContainer()->getChildrenCount(), 0u);
}

TEST(TableView, UpdateCellAtIndexAsksForThatCellOnly) {
    kivo::test::TestApp test;
    Rows rows(std::vector<float>(10, 50.0f));
    auto table = makeTable(rows, {100, 200}, TableView::Direction::Vertical);
    rows.asked.clear();
    table->updateCellAtIndex(2);
    table->updateCellAtIndex(8);   // out of view: nothing to ask
    table->updateCellAtIndex(50);  // no such row
    EXPECT_EQ(rows.asked, (std::vector<size_t>{2}));
    EXPECT_EQ(indicesInView(*table), (std::vector<size_t>{0, 1, 2, 3}));
}

TEST(TableView, AnimatedOffsetReachesItsTargetAfterTheDuration) {
    struct Case {
        const char* name;
        float seconds;  // < 0: setContentOffset(target, true)
    };
    const Case cases[] = {{"animated flag", -1.0f}, {"half a second", 0.5f}, {"one frame", 1.0f / 60.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivo::test::TestApp test;
        Rows rows(std::vector<float>(10, 50.0f));
        auto table = makeTable(rows, {100, 200}, TableView::Direction::Vertical);
        test.scene()->addChild(table);
        float duration = c.seconds < 0.0f ? TableView::kDefaultScrollDuration : c.seconds;
        // Rounded rather than cut off, so that 1/60 of a second times 60 cannot end up as 0 frames
        // through float error.
        int frames = static_cast<int>(std::lround(duration * 60.0f));
        if (c.seconds < 0.0f) {
            table->setContentOffset({0, 0}, true);
        } else {
            table->setContentOffsetInDuration({0, 0}, c.seconds);
        }
        // Starting the animation must not move the table by itself; the offset changes as frames
        // run.
        EXPECT_EQ(table->getContentOffset(), Vec2(0, -300));
        if (frames > 1) {
            const int half = frames / 2;
            test.frames(half);
            // The movement is linear: for half a second, 15 of 30 frames give -300 + 150 = -150.
            float expected = -300.0f + 300.0f * static_cast<float>(half) / static_cast<float>(frames);
            EXPECT_NEAR(table->getContentOffset().y, expected, 0.5f);
            // Stops one frame short of the end, so an animation that arrives early fails here and
            // one that arrives late fails after the last frame.
            test.frames(frames - half - 1);
            EXPECT_LT(table->getContentOffset().y, 0.0f);
            EXPECT_TRUE(table->isScrolling());
            test.frames(1);
        } else {
            test.frames(frames);
        }
        EXPECT_EQ(table->getContentOffset(), Vec2(0, 0));
        EXPECT_FALSE(table->isScrolling());
        // The last rows are in view once it has arrived.
        EXPECT_EQ(indicesInView(*table).back(), 9u);
    }
}

TEST(TableView, DrawsOnlyInsideItsWindow) {
    // Solid red 60-unit rows in a 100 x 100 window at (50, 50) of a black 200 x 200 screen, scrolled
    // so that row 0 sticks out 30 units above the window (world y 150..180).
    kivo::test::TestApp test({200, 200});
    const engine::Color4B red{255, 0, 0, 255};
    std::string picture = kivo::test::writePicture(test.writableDir(), "row.png", 100, 60, red);
    struct RedRows : Rows {
        using Rows::Rows;
        std::shared_ptr<TableViewCell> cellAtIndex(TableView* table, size_t idx) override {
            auto cell = Rows::cellAtIndex(table, idx);
            // A dequeued cell still has the sprite from its earlier use, so one is added just to
            // cells without children; otherwise sprites would pile up.
            if (cell->getChildrenCount() == 0) {
                auto sprite = engine::Sprite::create(file);
                // Puts the picture's lower-left corner on the cell's origin, so that it covers the
                // 100 x 60 cell exactly.
                sprite->setAnchorPoint({0, 0});
                cell->addChild(sprite);
            }
            return cell;
        }
        std::string file;
    } rows(std::vector<float>(10, 60.0f));
    // Must come before makeTable, whose reload already asks for cells and loads their sprites from
    // this path.
    rows.file = picture;
    auto table = makeTable(rows, {100, 100}, TableView::Direction::Vertical);
    table->setPosition(50, 50);
    test.scene()->addChild(table);
    table->setContentOffset({0, table->minContainerOffset().y + 30});
    // Row 0 has to be live here; if it were missing, the clipped case would count no red above the
    // window for the wrong reason.
    ASSERT_NE(table->cellAtIndex(0), nullptr);

    struct Case {
        const char* name;
        bool clipping;
        int redAbove;  // in the image row at world y 165
    };
    const Case cases[] = {{"clipped", true, 0}, {"not clipped", false, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->setClippingToBounds(c.clipping);
        engine::Image shot = test.capture();
        // Image rows count from the top and world y from the bottom, so world y 165 is image row
        // 35. The second count, at world y 100 inside the window, must show the full 100 units of
        // red with clipping on or off.
        EXPECT_EQ(kivo::test::countInRow(shot, 200 - 165, 0, 200, red), c.redAbove);
        EXPECT_EQ(kivo::test::countInRow(shot, 200 - 100, 0, 200, red), 100);
    }
}

TEST_F(TableViewTouch, FingerScrollFollowsTheFingerWithinTheLimits) {
    struct Case {
        const char* name;
        float dy;         // finger movement, upwards positive
        float expectedY;  // offset before the finger lifts
    };
    const Case cases[] = {
        {"up a little", 100, -200},
        {"far up: clamped at the end", 1000, 0},
        {"down from the start: clamped", -400, -300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share the fixture's table, so each begins again at the top of the list, offset
        // -300. Moving the finger up by 100 then gives -200.
        table->setContentOffset(table->minContainerOffset());
        test.down(150, 200);
        // Several small moves, as a finger makes them.
        for (int i = 1; i <= 10; ++i) test.move(150, 200 + c.dy * static_cast<float>(i) / 10.0f);
        EXPECT_EQ(table->getContentOffset(), Vec2(0, c.expectedY));
        test.up(150, 200 + c.dy);
        // After the finger lifts the table may move on by itself, so the exact offset is no longer
        // checked, just that it stays within the limits and comes to rest within a second.
        test.advance(1.0);
        Vec2 offset = table->getContentOffset();
        EXPECT_GE(offset.y, -300.0f);
        EXPECT_LE(offset.y, 0.0f);
        EXPECT_FALSE(table->isScrolling());
        // The list is not cleared between cases, so a touch reported by any earlier drag would
        // show here as well.
        EXPECT_TRUE(rows.touched.empty());
    }
}

TEST_F(TableViewTouch, ACellIsTouchedOnATapOnly) {
    // The window spans y 100..300; from the top: row 0 at 250..300, row 1 at 200..250, ...
    struct Case {
        const char* name;
        std::function<void(kivo::test::TestApp&, TableView&)> gesture;
        std::vector<size_t> touched;
    };
    const Case cases[] = {
        {"tap on row 0", [](auto& t, auto&) { t.tap(150, 290); }, {0}},
        {"tap on row 2", [](auto& t, auto&) { t.tap(120, 180); }, {2}},
        {"tiny wobble still taps",
         [](auto& t, auto&) {
             // The finger ends 3 units across and 4 down, 5 units from where it began, and is
             // still on row 0.
             t.down(150, 290);
             t.move(153, 286);
             t.up(153, 286);
         },
         {0}},
        {"a scroll is no tap",
         [](auto& t, auto&) {
             // The table is already at its minimum offset and cannot follow a finger moving down,
             // so the finger's own 40 units of travel must be what rules out the tap.
             t.down(150, 290);
             t.move(150, 250);
             t.up(150, 250);
         },
         {}},
        {"cancelled",
         [](auto& t, auto&) {
             t.down(150, 290);
             t.cancel(150, 290);
         },
         {}},
        {"outside the window", [](auto& t, auto&) { t.tap(150, 310); }, {}},
        {"hidden parent",
         [](auto& t, auto& table) {
             // The parent is the running scene, shared with the later cases, so it is made visible
             // again after the tap.
             table.getParent()->setVisible(false);
             t.tap(150, 290);
             table.getParent()->setVisible(true);
         },
         {}},
        {"touched cell cleared by the owner",
         [](auto& t, auto& table) {
             t.down(150, 290);
             // Cleared between press and lift, when the table has a cell to forget; the lift then
             // has nothing to report.
             table.clearTouchedCell();
             t.up(150, 290);
         },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        table->setContentOffset(table->minContainerOffset());
        rows.touched.clear();
        c.gesture(test, *table);
        test.advance(0.5);
        EXPECT_EQ(rows.touched, c.touched);
    }
}

TEST_F(TableViewTouch, AnOwnerCanForwardTouchesFromItsOwnListener) {
    // As a list does: its own swallowing listener at a fixed priority, the table's own one off.
    table->setTouchEnabled(false);
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // The table's answer is handed back as the listener's own, so the owner claims a touch exactly
    // when the table does.
    listener->onTouchBegan = [this](engine::Touch* t, engine::Event*) { return table->onTouchBegan(t); };
    listener->onTouchMoved = [this](engine::Touch* t, engine::Event*) { table->onTouchMoved(t); };
    listener->onTouchEnded = [this](engine::Touch* t, engine::Event*) { table->onTouchEnded(t); };
    test.app().touchDispatcher().addListenerWithFixedPriority(listener, -1);

    test.tap(150, 240);
    // World y 240 lies in row 1, which spans 200..250.
    EXPECT_EQ(rows.touched, (std::vector<size_t>{1}));
    test.down(150, 200);
    test.move(150, 260);
    test.up(150, 260);
    // Read straight after the lift, before another frame runs, so it holds just the 60 units of
    // the drag: -300 + 60 = -240.
    EXPECT_EQ(table->getContentOffset(), Vec2(0, -240));
    // The callbacks capture this fixture, so the listener is taken out of the dispatcher before
    // the test body ends.
    test.app().touchDispatcher().removeListener(listener.get());
}

TEST_F(TableViewTouch, TheDelegateMayRemoveTheTableWhileTouched) {
    std::weak_ptr<TableView> watch = table;
    rows.onTouched = [](TableView* t, TableViewCell*) { t->removeFromParent(); };
    // Gives up the fixture's own reference, so that removing the table from its parent inside the
    // callback can really destroy it while the touch is being handled. The weak pointer shows
    // afterwards whether it did.
    table.reset();
    test.tap(150, 290);
    EXPECT_EQ(rows.touched, (std::vector<size_t>{0}));
    EXPECT_TRUE(watch.expired());
    // Runs more frames once the table is gone, so that any leftover use of it would come up within
    // this test.
    test.advance(0.1);
}

}  // namespace
