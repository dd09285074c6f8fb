/*
 * Checks the arithmetic that fits a 680 x 1024 design onto windows of other shapes, and the moment
 * at which a played layout leaves the scene. The two scale tests start a TestApp with a chosen
 * window and then either read the factors from KivoScreenManager or let KivoReaderManager place a
 * bare node. The app has to exist first, since the results depend on its window. The last test
 * writes its own small layout into the writable folder, loads it and steps the app to the frame
 * where the node must drop out.
 */
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"
#include "tests/support/TestApp.h"

namespace kivo::test {
namespace {

TEST(ScreenScaleTest, ScalesPerWindow) {
    struct Case {
        engine::Size window;
        float sx, sy, big, small;
        bool moveUp;
    };
    // For 720 x 1280 the factors are 720 / 680 = 1.0588 and 1280 / 1024 = 1.25; big takes the
    // larger and small the lesser. In 768 x 1024 the width gives the larger factor, so the roles
    // of x and y change over, and this is the row that expects no move up.
    const Case cases[] = {
        {{720, 1280}, 1.0588235f, 1.25f, 1.25f, 1.0588235f, true},
        {{768, 1024}, 1.1294118f, 1.0f, 1.1294118f, 1.0f, false},
        {{680, 1024}, 1.0f, 1.0f, 1.0f, 1.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width);
        TestApp test(c.window);
        KivoScreenManager* s = KivoScreenManager::getInstance();
        EXPECT_NEAR(s->getScreenFullScaleX(), c.sx, 1e-5);
        EXPECT_NEAR(s->getScreenFullScaleY(), c.sy, 1e-5);
        EXPECT_NEAR(s->getScreenBigScale(), c.big, 1e-5);
        EXPECT_NEAR(s->getScreenSmallScale(), c.small, 1e-5);
        EXPECT_FLOAT_EQ(s->getScreenBigScale680_1024(), s->getScreenBigScale());
        EXPECT_EQ(s->getOffsetMoveUp(), c.moveUp);
    }
}

TEST(ScreenScaleTest, AlignAndScaleRules) {
    TestApp test(engine::Size{720, 1280});
    const float small = 720.0f / 680.0f;
    struct Case {
        const char* name;
        ALIGNTYPE align;
        SCALETYPE scale;
        bool design;
        engine::Vec2 position;
        engine::Vec2 anchor;
        float scaleX, scaleY;
    };
    // The design scaled by small is 720 wide and 1084.2 high, so touching the top edge puts its
    // origin at 1280 - 1084.2 = 195.8. Scaled by 1.25 it is 850 x 1280, and centring it gives x =
    // (720 - 850) / 2 = -65. Plain nodes are placed by a moved anchor, design nodes keep the
    // anchor 0, 0 and get a corner position.
    const Case cases[] = {
        {"top right small",
         ALIGN_TOP_RIGHT,
         SCALE_SMALL,
         false,
         {0, 1280 - 1024 * small},
         {0, 0},
         small,
         small},
        {"centre plain", ALIGN_CENTER, SCALE_BIG, false, {360, 640}, {0.5f, 0.5f}, 1.25f, 1.25f},
        {"centre design", ALIGN_CENTER, SCALE_BIG, true, {(720 - 850) * 0.5f, 0}, {0, 0}, 1.25f, 1.25f},
        {"bottom plain", ALIGN_BOTTOM, SCALE_SMALL, false, {360, 0}, {0.5f, 0}, small, small},
        {"bottom design", ALIGN_BOTTOM, SCALE_SMALL, true, {0, 0}, {0, 0}, small, small},
        {"full", ALIGN_LEFT, SCALE_FULL, false, {0, 0}, {0, 0}, small, 1.25f},
        {"full x", ALIGN_TOP, SCALE_FULL_X, false, {0, 1280 - 1024 * small}, {0, 0}, small, small},
        {"none", ALIGN_NONE, SCALE_NONE, false, {0, 0}, {0, 0}, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = engine::Node::create();
        // The odd position is there while the scale is applied and is cleared before the
        // alignment, so the expected positions come from the alignment alone.
        node->setPosition(55, 66);
        KivoReaderManager::applyScale(*node, c.scale);
        node->setPosition(0, 0);
        KivoReaderManager::applyAlign(*node, c.align, c.design);
        EXPECT_NEAR(node->getPositionX(), c.position.x, 0.05);
        EXPECT_NEAR(node->getPositionY(), c.position.y, 0.05);
        EXPECT_EQ(node->getAnchorPoint(), c.anchor);
        EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-5);
        EXPECT_NEAR(node->getScaleY(), c.scaleY, 1e-5);
    }
}

TEST(ScreenScaleTest, ANonLoopingActionNodeRemovesItselfWhenItsTimelineEnds) {
    TestApp test;
    nlohmann::json layout = {
        {"root",
         {{"type", "node"},
          {"name", "root"},
          {"children", nlohmann::json::array({{{"type", "node"}, {"name", "piece"}}})}}},
        {"timeline",
         {{"frames", 90},
          {"tracks",
           nlohmann::json::array({{{"path", "piece"},
                                   {"property", "rotation"},
                                   {"keys", nlohmann::json::array({{{"frame", 0}, {"value", 0}},
                                                                   {{"frame", 90}, {"value", 90}}})}}})}}},
    };
    std::string file = test.writableDir() + "/ninety.csb";
    {
        std::vector<uint8_t> bytes = nlohmann::json::to_cbor(layout);
        // The stream is a temporary that closes at the end of this statement, so the bytes are on
        // disk before the reader opens the file.
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto node =
        KivoReaderManager::getInstance()->getActionNodeFromStudio(file, ALIGN_NONE, SCALE_NONE, false);
    ASSERT_NE(node, nullptr);
    test.scene()->addChild(node);
    // The timeline is 90 frames long: after 89 the node must still hang in the scene, and the next
    // one takes it out.
    test.frames(89);
    EXPECT_EQ(node->getParent(), static_cast<engine::Node*>(test.scene()));
    test.frames(1);
    EXPECT_EQ(node->getParent(), nullptr);
}

}  // namespace
}  // namespace kivo::test
