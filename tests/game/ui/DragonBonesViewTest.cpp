/*
 * Loads a demo armature from skeleton and atlas files, first straight into a view and then through
 * the manager that also scales and places the node. A view that loaded has the armature as its
 * single child; one whose skeleton could not be read has none. Expected sizes and places come from
 * the ratios between the window and the 680 x 1024 design size.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/bones/ArmatureAnimation.h"
#include "engine/bones/ArmatureDisplay.h"
#include "game/core/KivoScreenManager.h"
#include "game/ui/DragonBonesView.h"
#include "game/ui/KivoDragonBonesManager.h"
#include "tests/support/TestApp.h"

namespace kivo::test {
namespace {

// The compiled demo armature (assets/bones/demo).
constexpr const char* kSkeleton = "demo/flag_ske.json";
constexpr const char* kAtlas = "demo/flag_tex.json";

// Gives the armature only if it is the view's single child, so a null covers an empty view, extra
// children and a child of another type.
engine::ArmatureDisplay* armatureOf(engine::Node& view) {
    return view.getChildrenCount() == 1 ? dynamic_cast<engine::ArmatureDisplay*>(view.getChildren()[0].get())
                                        : nullptr;
}

TEST(DragonBonesViewTest, BuildsTheFirstArmaturePlayingItsFirstAnimation) {
    TestApp test;
    auto view = DragonBonesView::create();
    view->addDragonBonesAnimate(kSkeleton, kAtlas, 2);
    engine::ArmatureDisplay* armature = armatureOf(*view);
    ASSERT_NE(armature, nullptr);
    EXPECT_EQ(armature->getPosition(), (engine::Vec2{0, 0}));
    EXPECT_TRUE(armature->getAnimation().isPlaying());
}

// The atlas is a good one, so the skeleton alone causes the failure; no half-built child may stay
// behind.
TEST(DragonBonesViewTest, ASkeletonThatFailsToLoadLeavesTheViewEmpty) {
    TestApp test;
    auto view = DragonBonesView::create();
    view->addDragonBonesAnimate("demo/no_such_ske.json", kAtlas, -1);
    EXPECT_EQ(view->getChildrenCount(), 0u);
}

TEST(DragonBonesViewTest, ManagerScalesAndPlacesByTheLayoutVocabulary) {
    TestApp test(engine::Size{720, 1280});
    // Width ratio 1.0588 and height ratio 1.25 differ on purpose: SCALE_SMALL takes the lesser for
    // both axes, SCALE_BIG the greater, SCALE_FULL one per axis.
    const float sx = 720.0f / 680.0f, sy = 1.25f;
    struct Case {
        const char* name;
        ALIGNTYPE align;
        SCALETYPE scale;
        float scaleX, scaleY;
        engine::Vec2 position;
    };
    // Top and bottom keep half the scaled design height, 512 units, from their edge: 1280 - 1.0588
    // * 512 = 737.9 for the top, 1.25 * 512 = 640 for the bottom.
    const Case cases[] = {
        {"full scales both axes apart", ALIGN_CENTER, SCALE_FULL, sx, sy, {360, 640}},
        {"top", ALIGN_TOP, SCALE_SMALL, sx, sx, {360, 1280 - sx * 512}},
        {"bottom", ALIGN_BOTTOM, SCALE_BIG, sy, sy, {360, sy * 512}},
        {"none", ALIGN_NONE, SCALE_NONE, 1, 1, {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto node = KivoDragonBonesManager::getInstance()->getActionNodeFromDragonBones(kSkeleton, kAtlas,
                                                                                        c.align, c.scale, -1);
        ASSERT_NE(node, nullptr);
        EXPECT_NEAR(node->getScaleX(), c.scaleX, 1e-4);
        EXPECT_NEAR(node->getScaleY(), c.scaleY, 1e-4);
        EXPECT_NEAR(node->getPositionX(), c.position.x, 0.01);
        EXPECT_NEAR(node->getPositionY(), c.position.y, 0.01);
        EXPECT_NE(armatureOf(*node), nullptr);
    }
}

}  // namespace
}  // namespace kivo::test
