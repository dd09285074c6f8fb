#include <gtest/gtest.h>

#include <string>

#include "engine/scene/ParticleSystem.h"
#include "game/app/HomeView.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/host/MoreGamesView.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

size_t particlesOnTheEffectLayer() {
    size_t n = 0;
    for (const auto& child : KivoEffectLayer::getInstance()->getChildren()) {
        n += dynamic_cast<engine::ParticleSystem*>(child.get()) != nullptr;
    }
    return n;
}

// At the design size the layout is unscaled (so a tap can land exactly on a point-sized box), and the
// long timings run quicker than on a bigger window.
class HomeViewTest : public GameFixture {
protected:
    HomeViewTest() : GameFixture({680, 1024}) {}

    HomeView* home() { return dynamic_cast<HomeView*>(KivoMainLayer::getInstance()->getUINode()); }
    engine::Node* node(const char* name) { return home()->getUINode()->getChildByName(name); }

    // From start-up to the frame the home screen is built: the logo asks for it at 1.6 s and a covered
    // switch builds the screen 1.1 s later.
    void launchToHome() {
        launch();
        frames(161);
        ASSERT_EQ(home(), nullptr);
        frames(1);
        ASSERT_NE(home(), nullptr);
    }
};

TEST_F(HomeViewTest, IsBuiltOnePointOneSecondsAfterTheLogoAsksForIt) {
    launch();
    frames(95);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_LOGO);
    frames(1);  // 1.6 s
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);
    frames(65);
    EXPECT_EQ(home(), nullptr);
    frames(1);  // 2.7 s
    ASSERT_NE(home(), nullptr);
    EXPECT_NE(home()->getUIBgNode(), nullptr);
    for (const char* name : {"title", "girl", "girl_left", "girl_right", "start", "common", "moregame"}) {
        EXPECT_NE(node(name), nullptr) << name;
    }
    size_t panels = 0;
    for (const auto& child : home()->getChildren())
        panels += dynamic_cast<MoreGamesView*>(child.get()) != nullptr;
    EXPECT_EQ(panels, 1u);
}

TEST_F(HomeViewTest, TitleGirlsAndButtonsComeInOnTime) {
    launchToHome();
    engine::Node* title = node("title");
    engine::Node* girl = node("girl");
    engine::Node* left = node("girl_left");
    engine::Node* right = node("girl_right");
    engine::Node* start = node("start");
    engine::Node* common = node("common");
    const float startScale = home()->getStartScale();
    const engine::Vec2 titleStart = title->getPosition();
    const engine::Vec2 leftStart = left->getPosition();
    const engine::Vec2 rightStart = right->getPosition();
    EXPECT_EQ(girl->getScale(), 0.0f);
    EXPECT_EQ(start->getScale(), 0.0f);
    EXPECT_EQ(common->getScale(), 0.0f);

    // The girls wait at their layout places for 0.3 s, then jump to their starts and run back.
    frames(17);  // 0.283 s: everything still waits
    EXPECT_EQ(girl->getScale(), 0.0f);
    EXPECT_EQ(left->getPosition(), leftStart);
    EXPECT_EQ(right->getPosition(), rightStart);

    frames(2);  // 0.317 s: on their way from the starts
    EXPECT_GT(girl->getScale(), 0.0f);
    EXPECT_LT(left->getPositionX() * leftStart.x, 0.0f) << "girl_left started at the mirrored x";
    EXPECT_GT(right->getPositionX(), rightStart.x + 400) << "girl_right started 500 to the right";
    EXPECT_EQ(right->getPositionY(), rightStart.y);

    frames(119);  // 2.3 s: the girls have arrived
    EXPECT_FLOAT_EQ(girl->getScale(), 1.0f);
    EXPECT_NEAR(left->getPositionX(), leftStart.x, 1e-3f);
    EXPECT_NEAR(right->getPositionX(), rightStart.x, 1e-3f);
    EXPECT_EQ(title->getPosition(), titleStart);

    frames(11);  // 2.483 s
    EXPECT_EQ(title->getPosition(), titleStart);
    frames(31);  // 3.0 s: the title has dropped by 900
    EXPECT_NEAR(title->getPositionY(), titleStart.y - 900, 1e-3f);
    const float titleRest = title->getPositionY();
    frames(6);  // 3.1 s
    EXPECT_NEAR(title->getScaleX(), 1.1f, 1e-4f);
    EXPECT_NEAR(title->getScaleY(), 0.8f, 1e-4f);
    frames(6);  // 3.2 s
    EXPECT_NEAR(title->getScaleX(), 0.9f, 1e-4f);
    EXPECT_NEAR(title->getScaleY(), 1.1f, 1e-4f);
    frames(6);  // 3.3 s
    EXPECT_NEAR(title->getScale(), 1.0f, 1e-4f);
    frames(30);  // 3.8 s: at the top of a 20-high hop in place
    EXPECT_NEAR(title->getPositionY(), titleRest + 20, 0.5f);
    frames(30);  // 4.3 s: landed
    EXPECT_NEAR(title->getPositionY(), titleRest, 1e-3f);

    EXPECT_GT(start->getScale(), 0.0f) << "the start button pulses from 4.0 s";
    frames(12);  // 4.5 s
    EXPECT_NEAR(start->getScale(), startScale * 1.1f, 1e-3f);
    frames(17);  // 4.783 s
    EXPECT_EQ(common->getScale(), 0.0f);
    frames(13);  // 5.0 s
    EXPECT_NEAR(start->getScale(), startScale, 1e-3f);
    EXPECT_GT(common->getScale(), 0.0f);
    frames(18);  // 5.3 s
    EXPECT_FLOAT_EQ(common->getScale(), 1.0f);
}

TEST_F(HomeViewTest, StartBeforeItAppearsDoesNothing) {
    launchToHome();
    advance(1.0);  // the cover is gone; the button is still at scale 0
    m_audio->clear();
    engine::Node* start = node("start");
    engine::Vec2 at = start->getParent()->convertToWorldSpace(start->getPosition());
    EXPECT_FALSE(home()->getIsClickNode(start, at)) << "a node of scale 0 has an empty box";
    test().tap(at.x, at.y);
    test().tap("kaichang/start");
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 0u);
    advance(1.0);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);
    EXPECT_EQ(home()->getClickNode(), nullptr);
}

TEST_F(HomeViewTest, StartLeadsToTheMapExactlyOnce) {
    launchToHome();
    advance(4.5);
    m_audio->clear();
    size_t switches = m_host.count("hideAdmobJNI");
    test().tap("kaichang/start");
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    EXPECT_EQ(particlesOnTheEffectLayer(), 1u);
    EXPECT_NEAR(node("start")->getScale(), home()->getStartScale(), 1e-4f) << "the pulse was stopped";

    frames(6);  // mid-press: every further touch is refused
    test().tap("kaichang/start");
    test().tap("kaichang/common");
    EXPECT_EQ(countEffect(*m_audio, "click_btn.mp3"), 1u);
    EXPECT_EQ(m_host.count("onCommon"), 0u);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);

    frames(6);  // the 0.2 s press is over
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_MAP);
    advance(1.2);
    EXPECT_EQ(m_host.count("hideAdmobJNI"), switches + 1);
}

TEST_F(HomeViewTest, TheCornerButtonsAskTheHost) {
    struct Case {
        const char* path;
        const char* method;
    };
    const Case cases[] = {{"kaichang/common", "onCommon"}, {"kaichang/moregame", "onMore"}};
    launchToHome();
    advance(5.5);  // "common" has grown
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        m_host.calls.clear();
        test().tap(c.path);
        EXPECT_EQ(m_host.calls, std::vector<std::string>{c.method});
    }
    test().tap(5, 600);  // nothing there
    EXPECT_EQ(m_host.calls.size(), 1u);
    EXPECT_EQ(KivoScreenManager::getInstance()->getCurrentScene(), SCENE_HOME);
}

}  // namespace
}  // namespace kivo::test
