#include <gtest/gtest.h>

#include <cstring>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "engine/resource/Image.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/paint/KivoDrawManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/MakeUpListIconView.h"
#include "game/steps/beauty/MakeUpListView.h"
#include "game/steps/beauty/MakeUpToolView.h"
#include "game/steps/beauty/MakeUpView.h"
#include "tests/e2e/PlaythroughFixture.h"

namespace kivo::test {
namespace {

constexpr const char* kLipCanvas = "pd_3_huazhuang/pd_zhuangban/pd_kouhong1.png";
constexpr const char* kLashCanvas = "pd_3_huazhuang/pd_zhuangban/pd_jiemao0.png";
constexpr const char* kLipstick5 = "pd_3_huazhuang/pd_zhuangban/pd_kouhong5.png";

bool sameColour(engine::Color4B a, engine::Color4B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Where the lip layer shows lipstick 5: lip pixels (not transparent in the source) that equal it, and
// one of them inside a 7 x 7 square of such pixels (x from the left, y from the top), or (-1, -1).
struct Painted {
    size_t pixels = 0;
    size_t lipPixels = 0;
    int x = -1;
    int y = -1;
};
Painted paintedLips() {
    KivoDrawManager* paint = KivoDrawManager::getInstance();
    const engine::Image& canvas = paint->getInitImageIcon(kLipCanvas);
    const engine::Image& source = paint->getDrawImageIcon(kLipstick5);
    auto painted = [&](int x, int y) {
        return source.pixelAt(x, y).a > 0 && sameColour(canvas.pixelAt(x, y), source.pixelAt(x, y));
    };
    Painted result;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            if (source.pixelAt(x, y).a == 0) continue;
            ++result.lipPixels;
            if (!painted(x, y)) continue;
            ++result.pixels;
            bool inside = result.x < 0;
            for (int dy = -3; inside && dy <= 3; ++dy) {
                for (int dx = -3; inside && dx <= 3; ++dx) inside = painted(x + dx, y + dy);
            }
            if (inside) {
                result.x = x;
                result.y = y;
            }
        }
    }
    return result;
}

// From the map into makeup, with trophy 3 won before so that no celebration waits on the way out.
constexpr const char* kIntoMakeUp = R"(
    tap ditu/step/step[3]
    wait 2.4
    host close
    expect 3_huazhuang/face count 1
)";
// The tray's pages, one swipe each way.
constexpr const char* kToPage4 = R"(
    drag tool1/huazhuanghe_guan tool1/tongkong 0.3
    wait 0.3
    drag tool2/jiemao_shua tool2/yanxianhe 0.3
    wait 0.3
    drag tool3/saihong_shua tool3/yanyinghe 0.3
    wait 0.3
)";
constexpr const char* kPage4ToPage1 = R"(
    drag tool4/kouhong tool4/erhuan 0.3
    wait 0.3
    drag tool3/yanyinghe tool3/saihong_shua 0.3
    wait 0.3
    drag tool2/yanxianhe tool2/jiemao_shua 0.3
    wait 0.3
)";

class MakeUpPlaythrough : public Playthrough {
protected:
    void enter() {
        // Makeup and dress-up win trophies 3 and 4 when built; won before, no celebration waits.
        launch([](engine::SettingsStore& saved) {
            saved.setBoolForKey("trophy3_open", true);
            saved.setBoolForKey("trophy4_open", true);
        });
        ASSERT_TRUE(play(kLaunchToMap));
        ASSERT_TRUE(play(kIntoMakeUp));
        ASSERT_NE(view(), nullptr);
    }
    static MakeUpView* view() { return dynamic_cast<MakeUpView*>(KivoMainLayer::getInstance()->getUINode()); }
    static engine::Node* facePart(const char* name) {
        return view()->getUINode()->getChildByName(MakeUpView::kFaceName)->getChildByName(name);
    }
    static std::string firstChildPicture(engine::Node* node) {
        if (!node || node->getChildren().empty()) return "";
        return node->getChildren().front()->getPictureName();
    }
};

TEST_F(MakeUpPlaythrough, LipstickPaintedInTheChosenColourLeavesWithTheFace) {
    enter();
    ASSERT_TRUE(play(kToPage4));
    ASSERT_TRUE(play(R"(
        tap tool4/kouhong
        wait 0.8
        expect kouhong_icon count 5
        # Up the strip to the lipsticks below the first five.
        drag kouhong_icon[3] kouhong_icon[0] 0.4
        wait 0.5
        tap kouhong_icon[5]
        wait 0.3
    )"));
    EXPECT_EQ(KivoData::getInstance()->getKouHong(), 5);
    // The lipstick hops with the new colour on its tip.
    ASSERT_TRUE(
        play("expect tool4/kouhong/flag picture pd_3_huazhuang/pd_shiyong/shuatou/pd_kouhongse5.png"));
    // A few edge pixels of the natural lips already match lipstick 5.
    const size_t unpainted = paintedLips().pixels;

    // Pulled out of the tray and across the mouth (the paint lands up and left of the finger, at the
    // lipstick's tip) towards the hand cream.
    ASSERT_TRUE(play("drag tool4/kouhong hushoushuang 0.6\nwait 0.4\nshot painted-lips.png"));
    const Painted lipstick = paintedLips();
    // Most of the mouth, in one stroke.
    EXPECT_GT((lipstick.pixels - unpainted) * 2, lipstick.lipPixels);
    ASSERT_GE(lipstick.x, 0);
    size_t brushed = 0;
    for (const std::string& effect : audio().effectsPlayed())
        brushed += effect.find("shua.mp3") != std::string::npos;
    EXPECT_GE(brushed, 1u);

    // An eye colour and a hair fly onto the face.
    ASSERT_TRUE(play(kPage4ToPage1));
    ASSERT_TRUE(play(R"(
        tap tool1/tongkong
        wait 0.8
        tap tongkong_icon[3]
        wait 0.8
    )"));
    EXPECT_EQ(KivoData::getInstance()->getTongKong(), 3);
    EXPECT_EQ(firstChildPicture(facePart("tongkong")), "pd_3_huazhuang/pd_zhuangban/pd_tongkong3.png");
    ASSERT_TRUE(play(kToPage4));
    ASSERT_TRUE(play(R"(
        tap tool4/toufa
        wait 0.8
        tap makeup_toufa_icon[3]
        wait 0.8
    )"));
    EXPECT_EQ(KivoData::getInstance()->getTouFa(), 3);
    EXPECT_EQ(firstChildPicture(view()->getUINode()->getChildByName("toufa")),
              "pd_3_huazhuang/pd_zhuangban/pd_toufa3.png");
    EXPECT_EQ(firstChildPicture(view()->getUINode()->getChildByName("toufa_hou")),
              "pd_3_huazhuang/pd_zhuangban/pd_toufahou3.png");

    // Where the lips are on screen, for the snapshot.
    const engine::Node* lips = facePart("kouhong");
    const engine::Vec2 world = lips->convertToWorldSpace(engine::Vec2(
        static_cast<float>(lipstick.x), lips->getContentSize().height - static_cast<float>(lipstick.y)));
    const engine::Color4B colour5 =
        KivoDrawManager::getInstance()->getDrawImageIcon(kLipstick5).pixelAt(lipstick.x, lipstick.y);

    ASSERT_TRUE(play("tap mainbtn_map\nwait 1.4\nexpect ditu/step/step count 7"));
    std::shared_ptr<engine::RenderTexture> face = KivoData::getInstance()->getSaveFace();
    ASSERT_NE(face, nullptr);
    engine::Image shot = face->newImage();
    const engine::Color4B carried =
        shot.pixelAt(static_cast<int>(world.x), shot.height() - 1 - static_cast<int>(world.y));
    EXPECT_NEAR(carried.r, colour5.r, 8);
    EXPECT_NEAR(carried.g, colour5.g, 8);
    EXPECT_NEAR(carried.b, colour5.b, 8);
    // The layers themselves start clean on the next visit; the choices stay.
    EXPECT_EQ(paintedLips().pixels, unpainted);
    EXPECT_EQ(KivoData::getInstance()->getKouHong(), 5);

    // Dress-up shows the girl with that face: the lipstick is on screen there.
    ASSERT_TRUE(play("tap ditu/step/step[4]\nwait 2.4\nhost close\nwait 0.3\nshot dress-up.png"));
    EXPECT_EQ(view(), nullptr);
    std::optional<engine::Image> dress = engine::Image::fromFile(dir() + "/shots/dress-up.png");
    ASSERT_TRUE(dress.has_value());
    size_t lipstickPixels = 0;
    for (int y = 0; y < dress->height(); ++y) {
        for (int x = 0; x < dress->width(); ++x) {
            const engine::Color4B c = dress->pixelAt(x, y);
            lipstickPixels += std::abs(c.r - colour5.r) <= 10 && std::abs(c.g - colour5.g) <= 10 &&
                              std::abs(c.b - colour5.b) <= 10;
        }
    }
    EXPECT_GE(lipstickPixels, 10u);
}

TEST_F(MakeUpPlaythrough, TheTraysListsOpenCloseAndApply) {
    enter();
    MakeUpListView* list = view()->getListView();
    ASSERT_NE(list, nullptr);
    EXPECT_FALSE(list->isVisible());

    // The eye-colour tool toggles its list; a drag of it only toggles too.
    ASSERT_TRUE(play("tap tool1/tongkong\nwait 0.8"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(view()->getCurrentList(), MAKE_UP_TONGKONG);
    ASSERT_TRUE(play("tap tool1/tongkong\nwait 0.8"));
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(view()->getCurrentList(), -1);
    ASSERT_TRUE(play("tap tool1/tongkong\nwait 0.8"));
    EXPECT_TRUE(list->isVisible());
    ASSERT_EQ(list->getIcons().size(), 13u);

    // The first entry restores eye colour 1 at once: no flight, no sparkle.
    KivoData::getInstance()->setTongKong(7);
    list->getIcons()[0]->onClick();
    EXPECT_EQ(KivoData::getInstance()->getTongKong(), 1);
    EXPECT_EQ(firstChildPicture(facePart("tongkong")), "pd_3_huazhuang/pd_zhuangban/pd_tongkong1.png");
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildren().size(), 0u);

    // Any other box refills its list on every tap, and turns white.
    ASSERT_TRUE(play("tap tool1/meibihe\nwait 0.8\ntap tool1/meibihe\nwait 0.8"));
    EXPECT_TRUE(list->isVisible());
    EXPECT_EQ(view()->getCurrentList(), MAKE_UP_MEIMAO);
    EXPECT_EQ(list->getIcons().size(), 13u);
    ASSERT_TRUE(play("expect tool1/meibihe color 255,255,255"));

    ASSERT_TRUE(play(kToPage4));
    ASSERT_TRUE(play("tap tool4/saishang\nwait 0.8"));
    EXPECT_EQ(view()->getCurrentList(), MAKE_UP_SAISHANG);
    EXPECT_TRUE(list->isVisible());
    EXPECT_TRUE(list->getIcons().empty());

    // The first head ornament and earrings are picture 0: nothing worn.
    for (int category : {MAKE_UP_TOUSHI, MAKE_UP_ERHUAN}) {
        SCOPED_TRACE(category);
        view()->onAddList(category);
        ASSERT_FALSE(list->getIcons().empty());
        list->getIcons()[0]->onClick();
        const char* node = category == MAKE_UP_TOUSHI ? "toushi" : "erhuan";
        EXPECT_EQ(firstChildPicture(view()->getUINode()->getChildByName(node)),
                  std::string("pd_3_huazhuang/pd_zhuangban/pd_") + node + "0.png");
    }
    // The first hair is hair 1, at once and without a back piece.
    KivoData::getInstance()->setTouFa(4);
    view()->addMakeUpTouFa(false, nullptr, {});
    view()->onAddList(MAKE_UP_TOUFA);
    list->getIcons()[0]->onClick();
    EXPECT_EQ(KivoData::getInstance()->getTouFa(), 1);
    EXPECT_TRUE(view()->getUINode()->getChildByName("toufa_hou")->getChildren().empty());
    EXPECT_EQ(KivoEffectLayer::getInstance()->getChildren().size(), 0u);
}

TEST_F(MakeUpPlaythrough, ChoosingAnEyelashColourAlwaysErasesPaintedLashes) {
    enter();
    KivoDrawManager* paint = KivoDrawManager::getInstance();
    auto* lashes = dynamic_cast<engine::Sprite*>(facePart("jiemao"));
    ASSERT_NE(lashes, nullptr);
    const engine::Image base = paint->getInitImageIcon(kLashCanvas);
    view()->onAddList(MAKE_UP_JIEMAO);
    const auto& icons = view()->getListView()->getIcons();
    ASSERT_EQ(icons.size(), 13u);
    for (int colour : {3, 5}) {
        SCOPED_TRACE(colour);
        // Lashes painted straight through the engine over the whole layer.
        const std::string source = "pd_3_huazhuang/pd_zhuangban/pd_jiemao" + std::to_string(colour) + ".png";
        const engine::Vec2 left = lashes->convertToWorldSpace({0, 230});
        const engine::Vec2 right = lashes->convertToWorldSpace({440, 230});
        paint->onDrawBegan(left);
        paint->onDrawImage(lashes, right, kLashCanvas, source, DRAW_COPY, 120, true);
        ASSERT_NE(std::memcmp(paint->getInitImageIcon(kLashCanvas).data(), base.data(), base.dataSize()), 0);
        icons[static_cast<size_t>(colour)]->onClick();
        EXPECT_EQ(KivoData::getInstance()->getJieMao1(), colour);
        EXPECT_EQ(std::memcmp(paint->getInitImageIcon(kLashCanvas).data(), base.data(), base.dataSize()), 0);
    }
}

TEST_F(MakeUpPlaythrough, DragsThatPaintNothing) {
    enter();
    KivoDrawManager* paint = KivoDrawManager::getInstance();
    const engine::Image lipsBefore = paint->getInitImageIcon(kLipCanvas);
    auto unchanged = [&] {
        const engine::Image& now = paint->getInitImageIcon(kLipCanvas);
        return std::memcmp(now.data(), lipsBefore.data(), now.dataSize()) == 0;
    };
    // Pulling the eye-colour tool out of the tray never drags it: each try opens or closes its list.
    const std::string pull =
        "down tool1/tongkong\nmove 3_huazhuang/face\nexpect drop_view count 0\n"
        "up 3_huazhuang/face\nwait 0.6";
    ASSERT_TRUE(play(pull));
    EXPECT_EQ(view()->getCurrentList(), MAKE_UP_TONGKONG);
    EXPECT_TRUE(view()->getListView()->isVisible());
    ASSERT_TRUE(play(pull));
    EXPECT_EQ(view()->getCurrentList(), -1);
    EXPECT_FALSE(view()->getListView()->isVisible());

    // A care brush trails sparkles over the face, leaves nothing and flies home.
    ASSERT_TRUE(play(kToPage4));
    ASSERT_TRUE(play(R"(
        drag tool4/erhuan tool4/kouhong 0.3
        wait 0.3
        down tool5/bb_shua
        move tool5/hufu_shua
        move 3_huazhuang/face
        expect drop_view count 1
        move face/kouhong
        up face/kouhong
        wait 0.4
        expect drop_view count 0
        expect tool5/bb_shua visible true
    )"));
    EXPECT_TRUE(unchanged());
    EXPECT_TRUE(audio().loopingEffects().empty());
    size_t trails = 0;
    for (const std::string& effect : audio().effectsPlayed())
        trails += effect.find("xingxing.mp3") != std::string::npos;
    EXPECT_EQ(trails, 1u);

    // The lipstick dragged with its tip beyond the face paints nothing and makes no sound.
    ASSERT_TRUE(play(R"(
        drag tool5/meibai_shua tool5/bb_shua 0.3
        wait 0.3
        down tool4/kouhong
        move tool4/saishang
        move mainbtn_map
        move mainbtn_set_on
        up mainbtn_set_on
        wait 0.4
    )"));
    EXPECT_TRUE(unchanged());
    for (const std::string& effect : audio().effectsPlayed())
        EXPECT_EQ(effect.find("shua.mp3"), std::string::npos) << effect;
}

TEST_F(MakeUpPlaythrough, RubbingTheHandCreamGrowsItThenItSinksIn) {
    enter();
    std::string rub = "down hushoushuang\n";
    for (int i = 0; i < 9; ++i) rub += "move hushoushuang\n";
    ASSERT_TRUE(play(rub + "expect hushoushuang scale 1.9,1.9\nexpect hushoushuangtumo scale 1.9,1.9"));
    ASSERT_TRUE(play(R"(
        move hushoushuang
        expect hushoushuang scale 2,2
        up hushoushuang
        wait 1.1
        expect hushoushuang opacity 1
        expect hushoushuangtumo opacity 1
        expect hushoushuang scale 1,1
    )"));
}

TEST_F(MakeUpPlaythrough, EnteringMakeUpWinsTrophyThree) {
    launch();
    ASSERT_TRUE(play(kLaunchToMap));
    EXPECT_FALSE(TrophyManager::getInstance()->getTrophy(3).open);
    ASSERT_TRUE(play("tap ditu/step/step[3]\nwait 2.4"));
    EXPECT_TRUE(TrophyManager::getInstance()->getTrophy(3).open);
}

}  // namespace
}  // namespace kivo::test
