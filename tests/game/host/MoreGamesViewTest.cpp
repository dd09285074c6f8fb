/*
 * Checks the button that leads to the host's page of more games, as a panel, as a bar button and
 * inside the real button bar. The first fixture puts a view on a bare scene without launching the
 * game, steps frames to follow the icons, the flag and the sparkle, and sends touches to see which
 * calls reach the recording host. The second one launches the whole game, because there the
 * question is whether the bar is shown.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "engine/app/App.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "game/app/KivoButtonLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/host/MoreGamesBtnView.h"
#include "game/host/MoreGamesView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

// A node's position is given in its parent's space and needs converting before it can serve as a
// touch point; a node without a parent is taken as it is.
engine::Vec2 worldOf(const engine::Node* node) {
    return node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition())
                             : node->getPosition();
}

// A more-games view on a bare scene, with the recording host of the game fixture.
class MoreGamesViewTest : public GameFixture {
protected:
    void SetUp() override {
        GameFixture::SetUp();
        // The game is not launched here, so the folders in which the view finds its files are
        // added by hand.
        for (const char* path : {"common", "sound", "particle"}) app().fileSystem().addSearchPath(path);
        app().runWithScene(engine::Scene::create());
    }

    // The scene keeps the view alive after the local handle is gone, so the returned pointer is
    // good until the view is removed from it.
    template <class View>
    View* addView() {
        auto view = View::create();
        app().getRunningScene()->addChild(view);
        return view.get();
    }

    static engine::Node* button(MoreGamesView* view) {
        return view->getUINode()->getChildByName("moregames");
    }

    // Two icons with the same tag would fall together into one entry, so a map of size four also
    // proves that the tags differ.
    static std::map<int, engine::Node*> icons(MoreGamesView* view) {
        std::map<int, engine::Node*> byTag;
        for (const auto& child : button(view)->getChildren()) {
            if (child->getName() == "icon") byTag[child->getTag()] = child.get();
        }
        return byTag;
    }
};

TEST_F(MoreGamesViewTest, IconsTakeOneSecondTurnsInAFourSecondCycle) {
    for (bool barForm : {false, true}) {
        SCOPED_TRACE(barForm ? "bar button" : "home panel");
        MoreGamesView* view = barForm ? addView<MoreGamesBtnView>() : addView<MoreGamesView>();
        std::map<int, engine::Node*> byTag = icons(view);
        ASSERT_EQ(byTag.size(), 4u);
        for (auto& [tag, icon] : byTag) EXPECT_FALSE(icon->isVisible()) << "hidden at once, tag " << tag;
        // Mid-second samples over two cycles: the icon whose turn it is, and only that one.
        for (int second = 0; second < 8; ++second) {
            // The first half second moves the sampling to 0.5 s, 1.5 s and so on, away from the
            // changeovers. In second 5 the turn is 5 % 4 + 1 = 2.
            frames(second == 0 ? 30 : 60);
            int turn = second % 4 + 1;
            for (auto& [tag, icon] : byTag) {
                EXPECT_EQ(icon->isVisible(), tag == turn) << "second " << second << ", tag " << tag;
            }
        }
        // Takes the first form off the scene so that the second runs alone; the pointers in byTag
        // must not be used after this.
        view->removeFromParent();
    }
}

TEST_F(MoreGamesViewTest, FlagPulsesAndTheSparkleRunsClockwiseAroundTheButton) {
    MoreGamesView* view = addView<MoreGamesView>();
    engine::Node* moreGames = button(view);
    engine::Node* flag = moreGames->getChildByName("flag");
    ASSERT_NE(flag, nullptr);
    engine::ParticleSystem* sparkle = nullptr;
    // The sparkle has no name to look for and is found by its type. It is a sibling of the button,
    // so both positions are in the same space and can be compared directly.
    for (const auto& child : view->getUINode()->getChildren()) {
        if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get())) sparkle = p;
    }
    ASSERT_NE(sparkle, nullptr);
    const engine::Vec2 p = moreGames->getPosition();
    const float w = moreGames->getContentSize().width * 0.5f * moreGames->getScaleX();
    const float h = moreGames->getContentSize().height * 0.5f * moreGames->getScaleY();
    // With a width of zero the left and right corners would coincide and the path check would
    // prove little.
    ASSERT_GT(w, 0.0f);
    const engine::Vec2 corners[] = {
        {p.x - w, p.y + h}, {p.x + w, p.y + h}, {p.x + w, p.y - h}, {p.x - w, p.y - h}, {p.x - w, p.y + h}};
    EXPECT_EQ(sparkle->getPosition(), corners[0]);
    // The sparkle covers one side of the button per second and is back at its first corner after
    // the fourth, while the flag goes up to 1.1 and down to 0.9 within each second.
    for (int second = 1; second <= 4; ++second) {
        SCOPED_TRACE(second);
        frames(30);
        EXPECT_NEAR(flag->getScale(), 1.1f, 1e-4f);
        frames(30);
        EXPECT_NEAR(flag->getScale(), 0.9f, 1e-4f);
        EXPECT_NEAR(sparkle->getPositionX(), corners[second].x, 1e-3f);
        EXPECT_NEAR(sparkle->getPositionY(), corners[second].y, 1e-3f);
    }
}

TEST_F(MoreGamesViewTest, ATouchThatBeginsOnTheButtonOpensTheHostPageWhereverItEnds) {
    int below = 0;
    auto floor = engine::Node::create();
    floor->setContentSize(app().getWindowSize());
    app().getRunningScene()->addChild(floor);
    auto listener = engine::TouchListener::create();
    listener->setSwallowTouches(true);
    // The floor claims and swallows whatever reaches it, so the counter shows which touches the
    // view above let through.
    listener->onTouchBegan = [&](engine::Touch*, engine::Event*) { return ++below, true; };
    app().touchDispatcher().addListenerWithSceneGraphPriority(listener, floor.get());

    MoreGamesView* view = addView<MoreGamesView>();
    frames(1);
    engine::Vec2 centre = worldOf(button(view));
    test().down(centre.x, centre.y);
    // The finger leaves the button before it is lifted; the beginning of the touch decides, so the
    // page still opens, and once.
    test().move(20, 20);
    test().up(20, 20);
    EXPECT_EQ(m_host.calls, std::vector<std::string>{"onMore"});
    EXPECT_EQ(below, 0);

    test().tap(20, 1200);
    EXPECT_EQ(m_host.count("onMore"), 1u);
    EXPECT_EQ(below, 1) << "a touch beside the button goes on to what lies under it";
}

// Kept apart from the fixture above, whose bare scene has no button bar.
class MoreGamesBarButtonTest : public GameFixture {};

TEST_F(MoreGamesBarButtonTest, TheBarsButtonOpensTheHostPageOnlyWhileTheBarIsShown) {
    launch();
    advance(2.8);  // home: the bar is hidden
    engine::Node* barButton = KivoButtonLayer::getInstance()->getMoreGamesView();
    engine::Node* inner = barButton->getChildByName("moregames_btn")->getChildByName("moregames");
    engine::Vec2 p = worldOf(inner);
    test().tap(p.x, p.y);
    EXPECT_EQ(m_host.count("onMore"), 0u);

    KivoScreenManager::getInstance()->changeScene(SCENE_MAKEUP, false);
    frames(1);
    // The position is read again because the bar may stand elsewhere once it is shown.
    p = worldOf(inner);
    test().tap(p.x, p.y);
    EXPECT_EQ(m_host.count("onMore"), 1u);
}

}  // namespace
}  // namespace kivo::test
