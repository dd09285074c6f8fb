/*
 * Opens the show screen through the screen manager and drives it with simulated touches: a tap on
 * the girl, a drag of her and a tap on the camera. SetUp depends on its order of launch, scene
 * change and waiting out the slide, since the girl is looked up in the opened scene and the camera
 * is tapped where it comes to rest. The tests compare scale, world position and single pixels of
 * the captured picture before and after a touch.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/base/Rect.h"
#include "engine/resource/Image.h"
#include "engine/scene/RenderTexture.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/host/KivoUiLayer.h"
#include "game/host/KivoPrintScreenManager.h"
#include "game/host/PrintScreenView.h"
#include "game/steps/beauty/ShowToolView.h"
#include "game/steps/beauty/ShowView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

// A node's position is relative to its parent, so the parent does the conversion. The node must
// therefore be attached to one.
engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent()->convertToWorldSpace(node->getPosition());
}

// The show screen as the map opens it, at half the design size, once the camera has slid in.
class ShowViewTest : public GameFixture {
protected:
    ShowViewTest() : GameFixture({340, 512}) {}
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        KivoScreenManager::getInstance()->changeScene(SCENE_SHOW, false);
        advance(ShowToolView::kSlideSeconds);
        ASSERT_NE(dynamic_cast<ShowView*>(KivoMainLayer::getInstance()->getUINode()), nullptr);
        m_girl = test().get("show/girl");
    }
    // A finger down on the girl's middle, moved by (dx, dy) over a few frames, and lifted.
    void swipe(float dx, float dy) {
        // The start is read once because she follows the finger, and reading it inside the loop
        // would add her own movement to the path. With dx 60 the finger stops at 15, 30, 45 and
        // 60.
        const engine::Vec2 from = worldOf(m_girl);
        test().down(from.x, from.y);
        for (int i = 1; i <= 4; ++i) {
            frames(1);
            test().move(from.x + dx * i / 4, from.y + dy * i / 4);
        }
        test().up(from.x + dx, from.y + dy);
    }
    engine::Node* m_girl = nullptr;
};

TEST_F(ShowViewTest, ATapMirrorsTheGirlAndASecondTapMirrorsHerBack) {
    const float scale = m_girl->getScaleX();
    ASSERT_GT(scale, 0.0f);
    const engine::Vec2 at = worldOf(m_girl);
    test().tap(at.x, at.y);
    EXPECT_FLOAT_EQ(m_girl->getScaleX(), -scale);
    EXPECT_FLOAT_EQ(m_girl->getScaleY(), scale);
    test().tap(at.x, at.y);
    EXPECT_FLOAT_EQ(m_girl->getScaleX(), scale);
}

TEST_F(ShowViewTest, AFingerThatMovedTenWholeUnitsStillTapsAndElevenDrags) {
    struct Case {
        float dx, dy;
        bool mirrors;
    };
    // Fractions are cut off, so 10.9 still counts as 10 and mirrors her while 11 does not. The
    // pair (10, 10) is about 14 units long yet remains a tap, which shows that the two axes are
    // judged separately.
    const Case cases[] = {
        {10, 10, true}, {-10, -10, true}, {10.9f, -10.9f, true},
        {11, 0, false}, {0, -11, false},  {60, 40, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << ", " << c.dy);
        // The cases share one girl, so her scale is read anew: three mirrorings leave it negative
        // when the drags begin.
        const float scale = m_girl->getScaleX();
        const engine::Vec2 before = worldOf(m_girl);
        swipe(c.dx, c.dy);
        EXPECT_EQ(m_girl->getScaleX() == -scale, c.mirrors);
        // Either way she followed the finger.
        const engine::Vec2 after = worldOf(m_girl);
        EXPECT_NEAR(after.x - before.x, c.dx, 0.01f);
        EXPECT_NEAR(after.y - before.y, c.dy, 0.01f);
    }
}

TEST_F(ShowViewTest, TheCameraSlidesInAndIsNeverInItsOwnPicture) {
    engine::Node* camera = test().get("xiangji/xiangji");
    EXPECT_NEAR(camera->getPositionX(), ShowToolView::kCameraX, 0.01f);
    EXPECT_NEAR(camera->getPositionY(), ShowToolView::kCameraY, 0.01f);
    const engine::Rect box = camera->getWorldBox();
    const engine::Vec2 at{box.getMidX(), box.getMidY()};
    // Image rows count down from the top while world y counts up, so y 100 is row 412 of the
    // fixture's 512.
    const int x = static_cast<int>(at.x), row = 512 - static_cast<int>(at.y);

    // What the picture holds there with and without the camera.
    KivoPrintScreenManager* manager = KivoPrintScreenManager::getInstance();
    const engine::Color4B withCamera = manager->printScreen()->newImage().pixelAt(x, row);
    camera->setVisible(false);
    const engine::Color4B without = manager->printScreen()->newImage().pixelAt(x, row);
    camera->setVisible(true);
    ASSERT_NE(withCamera, without) << "the camera is drawn at its centre";

    const float scale = m_girl->getScaleX();
    test().tap(at.x, at.y);
    ASSERT_EQ(KivoUiLayer::getInstance()->getChildrenCount(), 1u);
    EXPECT_NE(dynamic_cast<PrintScreenView*>(KivoUiLayer::getInstance()->getChildren().front().get()),
              nullptr);
    // The tap's own capture must match the pixel taken with the camera hidden by hand. This proves
    // something because the two reference pixels were asserted to differ.
    EXPECT_EQ(manager->getCapture()->newImage().pixelAt(x, row), without);
    EXPECT_TRUE(camera->isVisible()) << "back at once for the screen";
    EXPECT_TRUE(camera->getParent()->isVisible());
    EXPECT_FLOAT_EQ(m_girl->getScaleX(), scale) << "the camera's touch is no tap on the girl";
}

}  // namespace
}  // namespace kivo::test
