/*
 * Drives a menu of image buttons with simulated touches and checks which button reacts, when its
 * callback runs and which touches pass through. The fixture puts one button in a menu under a
 * holder node, and adds a listener behind it that counts the touches it is offered. Tests send
 * gestures through the TestApp helpers, then read the tap count, the pressed look and the count
 * behind. The last test works without the fixture and checks how a button copes with missing
 * picture files.
 */
#include "engine/scene/Menu.h"

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/ImageButton.h"
#include "engine/scene/Scene.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::ImageButton;
using engine::Menu;

// A 40 x 20 button at the origin of a menu at (100, 100), inside a holder node: the button's box is
// x 80..120, y 90..110 in the world. A listener after the scene graph sees what the menu lets through.
class MenuTouch : public ::testing::Test {
public:
    void SetUp() override {
        normal = kivo::test::writePicture(test.writableDir(), "normal.png", 40, 20, {200, 0, 0, 255});
        pressed = kivo::test::writePicture(test.writableDir(), "pressed.png", 40, 20, {0, 200, 0, 255});
        button = ImageButton::create(normal, "", "", [this](ImageButton*) { ++taps; });
        ASSERT_NE(button, nullptr);
        menu = Menu::createWithItems({button});
        menu->setPosition(100, 100);
        holder = engine::Node::create();
        holder->addChild(menu);
        test.scene()->addChild(holder);

        behind = engine::TouchListener::create();
        // Returning false declines the touch, so this listener counts beginnings without claiming
        // the gesture.
        behind->onTouchBegan = [this](engine::Touch*, engine::Event*) {
            ++behindBegan;
            return false;
        };
        test.app().touchDispatcher().addListenerWithFixedPriority(behind, 1);
    }
    // The listener's callback holds a pointer to this fixture, so it is taken out of the
    // dispatcher before the fixture is destroyed.
    void TearDown() override { test.app().touchDispatcher().removeListener(behind.get()); }

    // Declared first, so it is built before the nodes and destroyed after them: they are released
    // while the app still exists.
    kivo::test::TestApp test;
    std::string normal;
    std::string pressed;
    std::shared_ptr<ImageButton> button;
    std::shared_ptr<Menu> menu;
    std::shared_ptr<engine::Node> holder;
    std::shared_ptr<engine::TouchListener> behind;
    int taps = 0;
    int behindBegan = 0;
};

TEST_F(MenuTouch, TheCallbackRunsOnceForAReleaseOnTheButton) {
    struct Case {
        const char* name;
        std::function<void(MenuTouch&)> gesture;
        int taps;
        bool claimed;  // the touch did not reach the listener behind the menu
    };
    auto tapInside = [](MenuTouch& f) { f.test.tap(100, 100); };
    const Case cases[] = {
        {"tap inside", tapInside, 1, true},
        {"tap on the edge", [](MenuTouch& f) { f.test.tap(119, 109); }, 1, true},
        {"tap outside", [](MenuTouch& f) { f.test.tap(125, 100); }, 0, false},
        {"released outside",
         [](MenuTouch& f) {
             f.test.down(100, 100);
             f.test.move(200, 100);
             // x 200 is outside 80..120, so there is no tap, yet the menu claimed the touch when
             // it began on the button.
             f.test.up(200, 100);
         },
         0, true},
        {"out and back in",
         [](MenuTouch& f) {
             f.test.down(100, 100);
             f.test.move(200, 100);
             f.test.move(105, 95);
             // (105, 95) lies within x 80..120 and y 90..110, so the release counts although the
             // finger left in between.
             f.test.up(105, 95);
         },
         1, true},
        {"cancelled",
         [](MenuTouch& f) {
             f.test.down(100, 100);
             f.test.cancel(100, 100);
         },
         0, true},
        {"button disabled",
         [&](MenuTouch& f) {
             f.button->setEnabled(false);
             tapInside(f);
         },
         0, false},
        {"disabled while held",
         [](MenuTouch& f) {
             f.test.down(100, 100);
             // The touch is already claimed, so disabling the button now stops the callback but
             // does not hand the touch to the listener behind.
             f.button->setEnabled(false);
             f.test.up(100, 100);
         },
         0, true},
        {"menu disabled",
         [&](MenuTouch& f) {
             f.menu->setEnabled(false);
             tapInside(f);
         },
         0, false},
        {"button hidden",
         [&](MenuTouch& f) {
             f.button->setVisible(false);
             tapInside(f);
         },
         0, false},
        {"ancestor hidden",
         [&](MenuTouch& f) {
             // Hides the holder, not the button or the menu: visibility has to be checked all the
             // way up the tree.
             f.holder->setVisible(false);
             tapInside(f);
         },
         0, false},
        {"menu paused",
         [&](MenuTouch& f) {
             f.menu->pause();
             tapInside(f);
         },
         0, false},
        {"scaled to nothing",
         [&](MenuTouch& f) {
             // The tap hits the exact centre, the one point a zero-sized button still covers, and
             // must miss all the same.
             f.button->setScale(0.0f);
             tapInside(f);
         },
         0, false},
        {"moved with its parent",
         [](MenuTouch& f) {
             // The button's box moves by 300 to x 380..420, so a hit at 400 shows that the
             // holder's position is taken into account.
             f.holder->setPosition(300, 0);
             f.test.tap(400, 100);
         },
         1, true},
    };
    // The cases share one fixture. A new case that changes some other state must also restore it
    // at the end of this loop.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        taps = 0;
        behindBegan = 0;
        c.gesture(*this);
        EXPECT_EQ(taps, c.taps);
        EXPECT_EQ(behindBegan, c.claimed ? 0 : 1);
        // Holds for cancelled touches and for a button disabled while held too: no gesture may
        // leave the pressed look behind.
        EXPECT_FALSE(button->isPressed());
        // Back to the starting state for the next case.
        button->setEnabled(true);
        button->setVisible(true);
        button->setScale(1.0f);
        menu->setEnabled(true);
        menu->resume();
        holder->setVisible(true);
        holder->setPosition(0, 0);
    }
}

TEST_F(MenuTouch, LooksPressedWhileTheFingerIsOnIt) {
    test.down(100, 100);
    EXPECT_TRUE(button->isPressed());
    // Without a pressed picture the normal one is greyed.
    EXPECT_EQ(button->getColor(), engine::Color3B::GRAY);
    // x 150 is past the right edge at 120. The touch still belongs to the button, so sliding back
    // presses it again without a new touch.
    test.move(150, 100);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getColor(), engine::Color3B::WHITE);
    test.move(100, 100);
    EXPECT_TRUE(button->isPressed());
    test.up(100, 100);
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(button->getColor(), engine::Color3B::WHITE);

    // With one, the picture changes and the colour set from outside stays.
    auto other = ImageButton::create(normal, pressed);
    other->setColor({10, 20, 30});
    // Relative to the menu at (100, 100), so this button is centred at (100, 200), clear of the
    // first one.
    other->setPosition(0, 100);
    menu->addButton(other);
    test.down(100, 200);
    EXPECT_EQ(other->getFileName(), pressed);
    EXPECT_EQ(other->getColor(), engine::Color3B(10, 20, 30));
    test.up(100, 200);
    EXPECT_EQ(other->getFileName(), normal);
}

TEST_F(MenuTouch, TheTopMostButtonTakesTheTouch) {
    std::string hit;
    button->setCallback([&](ImageButton*) { hit += "lower "; });
    auto upper = ImageButton::create(normal, "", "", [&](ImageButton*) { hit += "upper "; });
    // The upper box spans x 90..130 and the lower one 80..120, so x 85 hits just the lower and x
    // 100 hits both. With equal z orders the button added later is on top.
    upper->setPosition(10, 0);
    menu->addButton(upper);
    test.tap(85, 100);   // only the lower one is here
    test.tap(100, 100);  // both overlap here
    EXPECT_EQ(hit, "lower upper ");
    upper->setLocalZOrder(-1);
    test.tap(100, 100);
    EXPECT_EQ(hit, "lower upper lower ");
}

TEST_F(MenuTouch, ACallbackMayRemoveTheMenu) {
    std::weak_ptr<Menu> watch = menu;
    button->setCallback([](ImageButton* b) { b->getParent()->removeFromParent(); });
    // The fixture gives up its own references, so the scene tree alone keeps the menu alive and
    // the weak pointer can expire once the callback removes it.
    menu.reset();
    button.reset();
    test.tap(100, 100);
    EXPECT_TRUE(watch.expired());
    test.tap(100, 100);
    // The first tap was claimed by the menu; the second finds nothing there and reaches the
    // listener behind, so the count is 1.
    EXPECT_EQ(behindBegan, 1);
}

TEST(ImageButton, AMissingNormalPictureGivesNoButton) {
    kivo::test::TestApp test;
    EXPECT_EQ(ImageButton::create(test.writableDir() + "/nothing.png"), nullptr);
    std::string normal = kivo::test::writePicture(test.writableDir(), "n.png", 8, 8, {1, 2, 3, 255});
    auto button =
        ImageButton::create(normal, test.writableDir() + "/gone.png", test.writableDir() + "/gone.png");
    ASSERT_NE(button, nullptr);
    // Only the normal picture is required. A pressed picture that cannot be loaded is replaced by
    // it, and the disabled look below falls back the same way.
    EXPECT_EQ(button->getPressedFile(), normal);
    button->setEnabled(false);
    EXPECT_EQ(button->getFileName(), normal);
}

}  // namespace
