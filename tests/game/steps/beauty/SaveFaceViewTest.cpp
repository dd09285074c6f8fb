/*
 * Tests the dressing logic of SaveFaceView apart from the real screens, on a small layout that a
 * subclass loads. The usual path is to store a number in KivoData and then call onApplyKind or one
 * of the add methods, which read the number from there and exchange the pictures in the target
 * nodes. Without an icon the change happens at once; with one, a copy of the icon flies first and
 * the change follows at its landing. The last test covers the face snapshot, which the game state
 * shares with the views and which must outlive the view that took it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/resource/Image.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "game/core/KivoMainLayer.h"
#include "game/core/KivoScreenManager.h"
#include "game/fx/KivoEffectLayer.h"
#include "game/state/KivoData.h"
#include "game/steps/beauty/SaveFaceView.h"
#include "game/ui/KivoListIconView.h"
#include "tests/game/GameFixture.h"
#include "tests/game/ui/FixtureLayout.h"

namespace kivo::test {
namespace {

// The girl of fixtures/girl.json.
class FixtureGirl : public SaveFaceView {
public:
    KIVO_CREATE_FUNC(FixtureGirl)
    void onRun() override {
        m_ui = loadFixtureLayout("girl.json", ALIGN_BOTTOM_LEFT);
        if (!m_ui) return;
        // Makes the loaded layout the root in which findTarget looks up paths such as "girl/face".
        // It is passed as a plain pointer, while m_ui and the child list hold the ownership.
        setUINode(m_ui.get());
        addChild(m_ui);
    }
    std::shared_ptr<engine::Node> m_ui;
};

// Half the design size: small scale 0.5.
class SaveFaceViewTest : public GameFixture {
protected:
    SaveFaceViewTest() : GameFixture({340, 512}) {}
    void SetUp() override {
        GameFixture::SetUp();
        launch();
        // A step without a view of its own leaves the girl added below as the one under test. The
        // 1.2 s let the scene switch run before she is added.
        KivoScreenManager::getInstance()->changeScene(SCENE_STEP_WITHOUT_VIEW, false);
        advance(1.2);
        m_girl = addGirl();
        // Drops the sounds of the set-up, so the sparkle counts start from 0.
        m_audio->clear();
    }
    std::shared_ptr<FixtureGirl> addGirl() {
        auto girl = FixtureGirl::create();
        // The girl now has two owners, the main layer and the caller's pointer. A test that wants
        // her gone has to remove her from the parent and reset the pointer too.
        KivoMainLayer::getInstance()->addChild(girl);
        return girl;
    }
    // Item pictures are the asset set's; the tests make small stand-ins under the same names.
    void pictures(const std::string& prefix, std::initializer_list<int> numbers) {
        // Puts a plain 20 by 20 image into the texture cache for each number, so pictures(prefix,
        // {1, 3}) provides prefix1.png and prefix3.png. This has to happen before a view asks for
        // those names.
        for (int n : numbers) {
            engine::Image image(20, 20, engine::Color4B{40, 120, 200, 255});
            app().textureCache().addImage(image, prefix + std::to_string(n) + ".png");
        }
    }
    engine::Node* node(const std::string& path) const { return m_girl->findTarget(path); }
    // The pictures a target shows, by file.
    std::vector<std::string> shown(const std::string& path) const {
        std::vector<std::string> files;
        for (const auto& child : node(path)->getChildren()) files.push_back(child->getPictureName());
        return files;
    }
    size_t sparkles() const { return countEffect(*m_audio, "lingling.mp3"); }

    std::shared_ptr<FixtureGirl> m_girl;
};

constexpr const char* kDress = "pd_4_zhuangban/pd_zhuangban/";

TEST_F(SaveFaceViewTest, EachKindPutsItsPictureInItsTarget) {
    struct Case {
        const char* kind;
        std::function<void(KivoData*)> choose;
        const char* target;
        const char* picture;
        bool centred;
    };
    // The table runs in order on one KivoData, so numbers carry over from row to row. The rows for
    // the top and the bottom therefore set the dress to 0 first: the row before them leaves dress
    // 2 on, and replacing it would bring a second piece and a second sparkle.
    const Case cases[] = {
        {"scald_shabu", [](KivoData* d) { d->setShaBu(3); }, "tangshang/shabu",
         "pd_1_tangshang/pd_tangshang/pd_shabu3.png", true},
        {"makeup_tongkong", [](KivoData* d) { d->setTongKong(2); }, "face/tongkong",
         "pd_3_huazhuang/pd_zhuangban/pd_tongkong2.png", false},
        {"makeup_toufa", [](KivoData* d) { d->setTouFa(3); }, "toufa",
         "pd_3_huazhuang/pd_zhuangban/pd_toufa3.png", false},
        {"makeup_erhuan", [](KivoData* d) { d->setErHuan(4); }, "erhuan",
         "pd_3_huazhuang/pd_zhuangban/pd_erhuan4.png", false},
        {"makeup_toushi", [](KivoData* d) { d->setTouShi(5); }, "toushi",
         "pd_3_huazhuang/pd_zhuangban/pd_toushi5.png", false},
        {"dressup_toufa", [](KivoData* d) { d->setTouFa(6); }, "girl/toufa",
         "pd_4_zhuangban/pd_zhuangban/pd_toufa6.png", false},
        {"dressup_toushi", [](KivoData* d) { d->setTouShi(7); }, "girl/toushi",
         "pd_4_zhuangban/pd_zhuangban/pd_toushi7.png", true},
        {"dressup_yifu", [](KivoData* d) { d->setYiFu(2); }, "girl/lianyi",
         "pd_4_zhuangban/pd_zhuangban/pd_lianyi2.png", false},
        {"dressup_shangyi", [](KivoData* d) { d->setYiFu(0), d->setShangYi(3); }, "girl/shangyi",
         "pd_4_zhuangban/pd_zhuangban/pd_shangyi3.png", false},
        {"dressup_xiayi", [](KivoData* d) { d->setYiFu(0), d->setXiaYi(4); }, "girl/xiayi",
         "pd_4_zhuangban/pd_zhuangban/pd_xiayi4.png", false},
        // Accessories numbered 0 show picture 0 of their kind.
        {"dressup_wazi", [](KivoData* d) { d->setWaZi(0); }, "girl/wazi",
         "pd_4_zhuangban/pd_zhuangban/pd_wazi0.png", true},
        {"dressup_xiezi", [](KivoData* d) { d->setShoe(2); }, "girl/xiezi",
         "pd_4_zhuangban/pd_zhuangban/pd_xiezi2.png", true},
        {"dressup_xianglian", [](KivoData* d) { d->setXiangLian(0); }, "girl/xianglian",
         "pd_4_zhuangban/pd_zhuangban/pd_xianglian0.png", true},
        {"dressup_erhuan", [](KivoData* d) { d->setErHuan(8); }, "girl/erhuan",
         "pd_4_zhuangban/pd_zhuangban/pd_erhuan8.png", true},
        {"dressup_shouchi", [](KivoData* d) { d->setShouChi(9); }, "girl/shouchi",
         "pd_4_zhuangban/pd_zhuangban/pd_shouchi9.png", true},
    };
    // The second pictures of the gauze and of the hair.
    pictures("pd_1_tangshang/pd_shiyong/pd_shoushabu", {3});
    pictures("pd_3_huazhuang/pd_zhuangban/pd_toufahou", {3});
    pictures(std::string(kDress) + "pd_toufahou", {6});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const std::string file = c.picture;
        // Splits the expected name into prefix and number: for "pd_shabu3.png" the last five
        // characters are "3.png", so the prefix ends in "pd_shabu" and the digit is 3. This works
        // for numbers of one digit, so the rows must stay below 10.
        pictures(file.substr(0, file.size() - 5), {file[file.size() - 5] - '0'});
        c.choose(KivoData::getInstance());
        // A leftover of an earlier choice goes.
        node(c.target)->addChild(engine::Node::create());
        m_audio->clear();
        // One picture must remain, although the target held an extra node: applying a kind clears
        // the target before it adds the new child.
        ASSERT_TRUE(m_girl->onApplyKind(c.kind, false));
        ASSERT_EQ(shown(c.target), std::vector<std::string>{c.picture});
        const engine::Size size = node(c.target)->getContentSize();
        // Kinds marked as centred stand in the middle of their target, so a target of 40 by 20
        // would give (20, 10). The others stand at the origin.
        const engine::Vec2 expected =
            c.centred ? engine::Vec2{size.width / 2, size.height / 2} : engine::Vec2{};
        EXPECT_EQ(node(c.target)->getChildren().front()->getPosition(), expected);
        EXPECT_EQ(sparkles(), 0u) << "no sparkle without the flag";
        // The same choice is applied again, now with the flag. The count was cleared before the
        // first call, so the 1 belongs to this call alone.
        ASSERT_TRUE(m_girl->onApplyKind(c.kind, true));
        EXPECT_EQ(sparkles(), 1u);
    }
    // An unknown kind is refused with false, which separates it from the kinds in the table.
    EXPECT_FALSE(m_girl->onApplyKind("dressup_hat", true));

    // The gauze goes on the hand too, which shows itself; the racket's two pictures are replaced.
    EXPECT_EQ(shown("huli/shabu"), std::vector<std::string>{"pd_1_tangshang/pd_shiyong/pd_shoushabu3.png"});
    EXPECT_EQ(node("huli/shabu")->getOpacity(), 255);
    pictures("pd_2_niushang/pd_wangqiu/pd_qiupai", {4});
    pictures("pd_2_niushang/pd_st/pd_qiupai", {4});
    KivoData::getInstance()->setQiuPai(4);
    // The racket is handled unlike the kinds above: the nodes change their own picture and get no
    // child, which the three checks below confirm.
    m_girl->addScaldQiuPai(false, nullptr, {});
    EXPECT_EQ(node("girl/wangqiu_/pd_huai2")->getPictureName(), "pd_2_niushang/pd_wangqiu/pd_qiupai4.png");
    EXPECT_EQ(node("girl/qiupai")->getPictureName(), "pd_2_niushang/pd_st/pd_qiupai4.png");
    EXPECT_EQ(node("girl/qiupai")->getChildrenCount(), 0u);
}

TEST_F(SaveFaceViewTest, ADressAndTopWithBottomExcludeEachOther) {
    pictures(std::string(kDress) + "pd_lianyi", {1, 3, 5});
    pictures(std::string(kDress) + "pd_shangyi", {1, 2});
    pictures(std::string(kDress) + "pd_xiayi", {1, 3, 4});
    struct Worn {
        int yiFu, shangYi, xiaYi;
        // Compares the three numbers together, so one check covers the whole look.
        bool operator==(const Worn&) const = default;
    };
    struct Case {
        const char* name;
        Worn before;
        // Stores the new number and then applies it. The order matters, because the add methods
        // take no number and read it from KivoData. The null icon makes the change immediate, so
        // the result can be checked without advancing the clock.
        std::function<void(SaveFaceView*, KivoData*)> choose;
        Worn after;
        size_t sparkles;
    };
    // In "a top over a dress" the look 3, 0, 0 gets top 2: the dress falls to 0, the missing
    // bottom is filled with 1, and both new pieces sparkle. With 0, 1, 3 before, top 2 finds no
    // dress, so bottom 3 stays and there is one sparkle. A dress clears both others, and dress 0
    // adds no piece and makes no sound.
    const Case cases[] = {
        {"a dress over top and bottom",
         {0, 2, 3},
         [](SaveFaceView* v, KivoData* d) { d->setYiFu(5), v->addDressUpYiFu(true, nullptr, {}); },
         {5, 0, 0},
         1},
        {"a top over a dress",
         {3, 0, 0},
         [](SaveFaceView* v, KivoData* d) { d->setShangYi(2), v->addDressUpShangYi(true, nullptr, {}); },
         {0, 2, 1},
         2},
        {"a bottom over a dress",
         {1, 0, 0},
         [](SaveFaceView* v, KivoData* d) { d->setXiaYi(4), v->addDressUpXiaYi(true, nullptr, {}); },
         {0, 1, 4},
         2},
        {"a top over a top keeps the bottom",
         {0, 1, 3},
         [](SaveFaceView* v, KivoData* d) { d->setShangYi(2), v->addDressUpShangYi(true, nullptr, {}); },
         {0, 2, 3},
         1},
        {"dress 0 empties the dress",
         {1, 0, 0},
         [](SaveFaceView* v, KivoData* d) { d->setYiFu(0), v->addDressUpYiFu(true, nullptr, {}); },
         {0, 0, 0},
         0},
    };
    KivoData* data = KivoData::getInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data->setYiFu(c.before.yiFu);
        data->setShangYi(c.before.shangYi);
        data->setXiaYi(c.before.xiaYi);
        // Draws the look of the row from the numbers just stored, without sparkles, so the pieces
        // of the previous row do not remain on the girl.
        m_girl->addDressUpYiFu(false, nullptr, {});
        m_girl->addDressUpShangYi(false, nullptr, {});
        m_girl->addDressUpXiaYi(false, nullptr, {});
        m_audio->clear();
        c.choose(m_girl.get(), data);
        EXPECT_EQ((Worn{data->getYiFu(), data->getShangYi(), data->getXiaYi()}), c.after);
        // A number below 1 means an empty node for these three kinds; from 1 on, exactly one
        // picture is expected.
        auto pictureOf = [](const char* kind, int n) {
            return n < 1 ? std::vector<std::string>{}
                         : std::vector<std::string>{kDress + std::string(kind) + std::to_string(n) + ".png"};
        };
        EXPECT_EQ(shown("girl/lianyi"), pictureOf("pd_lianyi", c.after.yiFu));
        EXPECT_EQ(shown("girl/shangyi"), pictureOf("pd_shangyi", c.after.shangYi));
        EXPECT_EQ(shown("girl/xiayi"), pictureOf("pd_xiayi", c.after.xiaYi));
        // Dresses 1 and 5 hang behind the girl as well.
        const bool back = c.after.yiFu == 1 || c.after.yiFu == 5;
        // The back piece uses the same picture file as the front, so dress 5 shows pd_lianyi5.png
        // in both nodes.
        EXPECT_EQ(shown("girl/yifu_hou"),
                  back ? pictureOf("pd_lianyi", c.after.yiFu) : std::vector<std::string>{});
        EXPECT_EQ(sparkles(), c.sparkles);
    }
}

TEST_F(SaveFaceViewTest, HairOneHasNoBackPiece) {
    struct Case {
        const char* kind;
        const char* front;
        const char* back;
        std::string folder;
    };
    const Case cases[] = {
        {"makeup_toufa", "toufa", "toufa_hou", "pd_3_huazhuang/pd_zhuangban/"},
        {"dressup_toufa", "girl/toufa", "girl/toufa_hou", kDress},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        pictures(c.folder + "pd_toufa", {1, 2});
        // A back picture is provided for hair 1 as well, so its absence below comes from the rule
        // for hair 1 and not from a missing picture.
        pictures(c.folder + "pd_toufahou", {1, 2});
        // Hair 2 goes first so that a back piece is in place. The change to hair 1 then has to
        // remove it, not merely leave it out.
        KivoData::getInstance()->setTouFa(2);
        m_girl->onApplyKind(c.kind, false);
        EXPECT_EQ(shown(c.back), std::vector<std::string>{c.folder + "pd_toufahou2.png"});
        KivoData::getInstance()->setTouFa(1);
        m_girl->onApplyKind(c.kind, false);
        EXPECT_EQ(shown(c.front), std::vector<std::string>{c.folder + "pd_toufa1.png"});
        EXPECT_TRUE(shown(c.back).empty());
    }
}

TEST_F(SaveFaceViewTest, TappedIconsFlyAndEveryLandingShowsTheChoiceStoredLast) {
    pictures(std::string(kDress) + "pd_shangyi", {1, 2, 3});
    KivoData* data = KivoData::getInstance();
    data->setYiFu(0);
    data->setShangYi(1);
    m_girl->addDressUpShangYi(false, nullptr, {});
    auto icon = KivoListIconView::create();
    // The icon's picture has nothing to do with tops, which makes visible that the flying copy
    // takes its picture from the icon and not from the choice.
    icon->addFile("demo/number_2.png");
    KivoEffectLayer* effects = KivoEffectLayer::getInstance();
    // The layer may already hold children, so the later counts are relative to this number.
    const size_t before = effects->getChildrenCount();

    data->setShangYi(2);
    m_girl->addDressUpShangYi(true, icon.get(), {50, 60});
    EXPECT_EQ(shown("girl/shangyi"), std::vector<std::string>{kDress + std::string("pd_shangyi1.png")})
        << "nothing changes before the landing";
    ASSERT_EQ(effects->getChildrenCount(), before + 1);
    engine::Node* flyer = effects->getChildren().back().get();
    EXPECT_EQ(flyer->getPictureName(), "demo/number_2.png");
    EXPECT_EQ(flyer->getPosition(), (engine::Vec2{50, 60}));
    EXPECT_FLOAT_EQ(flyer->getScale(), 0.5f);
    // Nine frames at 60 a second are 0.15 s.
    frames(9);
    EXPECT_NEAR(flyer->getRotation(), 180.0f, 1e-3) << "half a turn in 0.15 s";

    // Brings the clock to 0.3 s, half of the first flight. The second one starts here, so both are
    // in the air together and land at 0.6 s and 0.9 s.
    frames(9);
    data->setShangYi(3);
    m_girl->addDressUpShangYi(true, icon.get(), {50, 60});
    EXPECT_EQ(effects->getChildrenCount(), before + 2);
    frames(18);  // the first lands at 0.6 s
    // The first flight started with top 2, yet top 3 appears: a landing reads the number from
    // KivoData at that moment and does not remember the one it started with.
    EXPECT_EQ(shown("girl/shangyi"), std::vector<std::string>{kDress + std::string("pd_shangyi3.png")});
    EXPECT_EQ(sparkles(), 1u);
    EXPECT_EQ(effects->getChildrenCount(), before + 1 + 1) << "one flyer left, one sparkle burst";
    // The second landing puts on the same top again, so the picture stays and only the sparkle
    // count grows.
    frames(18);
    EXPECT_EQ(shown("girl/shangyi"), std::vector<std::string>{kDress + std::string("pd_shangyi3.png")});
    EXPECT_EQ(sparkles(), 2u);

    // A flight whose view went meanwhile lands on nothing.
    data->setShangYi(1);
    // The flying copy belongs to the effect layer, not to the view, so it goes on after the girl
    // is gone. The landing must then notice the missing view: after 0.7 s, past the 0.6 s of the
    // flight, no third sparkle has been added.
    m_girl->addDressUpShangYi(true, icon.get(), {50, 60});
    m_girl->removeFromParent();
    m_girl.reset();
    advance(0.7);
    EXPECT_EQ(sparkles(), 2u);
}

TEST_F(SaveFaceViewTest, TheFaceSnapshotIsTakenShownAndReplacedReleasingTheOldOnce) {
    // A second girl plays the dress-up screen, while m_girl plays the makeup screen that takes the
    // snapshot.
    auto dress = addGirl();
    // No snapshot yet: the layout's own face stays.
    dress->addSaveFace();
    EXPECT_EQ(dress->findTarget("girl/face/skin") != nullptr, true);

    // Draws the face into a texture of the whole window and stores it in KivoData. The view also
    // holds it as a child, so at this point there are several owners.
    m_girl->onSaveFace();
    std::shared_ptr<engine::RenderTexture> first = KivoData::getInstance()->getSaveFace();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getPixelsWide(), 340);
    EXPECT_EQ(first->getPixelsHigh(), 512);
    // The face stands at (340, 720) of the design, (170, 360) in the window.
    EXPECT_NEAR(first->getSprite()->getAnchorPoint().x, 170.0f / 340.0f, 1e-5);
    // The anchor is the place of the face within the texture, 170 / 340 = 0.5 across and 360 /
    // 512, about 0.703, up. Positioning the picture therefore positions the face, not the middle
    // of the window.
    EXPECT_NEAR(first->getSprite()->getAnchorPoint().y, 360.0f / 512.0f, 1e-5);
    EXPECT_EQ(first->getContentSize(), (engine::Size{100, 100}));
    EXPECT_EQ(first->getParent(), m_girl.get()) << "it leaves with the makeup view";
    // The face was drawn where it is on screen: its star at the window point (170, 360).
    engine::Image pixels = first->newImage();
    // Image rows count from the top and window heights from the bottom, so height 360 is row 512 -
    // 360 = 152. The pixel near the corner stays transparent, which shows that the rest of the
    // texture is empty.
    EXPECT_GT(pixels.pixelAt(170, 512 - 360).a, 0);
    EXPECT_EQ(pixels.pixelAt(5, 5).a, 0);

    // Watches the snapshot without owning it. The local pointer and the makeup view are then given
    // up, and the remaining count of 1 is the reference in KivoData.
    std::weak_ptr<engine::RenderTexture> old = first;
    first.reset();
    m_girl->removeFromParent();
    m_girl.reset();
    EXPECT_EQ(old.use_count(), 1) << "the game state's own reference survives the makeup view";

    dress->addSaveFace();
    engine::Node* face = dress->findTarget("girl/face");
    ASSERT_EQ(face->getChildrenCount(), 1u);
    auto shown = KivoData::getInstance()->getSaveFace();
    EXPECT_EQ(face->getChildren().front().get(), shown.get());
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->getPosition(), (engine::Vec2{100, 100}));
    // The window is half the design size, so the picture is doubled to fit the layout again.
    EXPECT_FLOAT_EQ(shown->getScaleX(), 2.0f);
    EXPECT_FLOAT_EQ(shown->getScaleY(), 2.0f);
    // This local pointer and the dress-up view both own the snapshot. They have to go before the
    // next one is taken, or the old one could not expire when KivoData lets go of it.
    shown.reset();
    dress->removeFromParent();
    dress.reset();

    auto makeUp = addGirl();
    // Storing the new snapshot replaces the last reference to the old one, which is released at
    // this point.
    makeUp->onSaveFace();
    EXPECT_TRUE(old.expired()) << "replaced: the old snapshot is released";
    EXPECT_NE(KivoData::getInstance()->getSaveFace(), nullptr);
    // Two more frames run with the old snapshot gone and the new one in its place.
    frames(2);
}

}  // namespace
}  // namespace kivo::test
