/*
 * Checks the layout reader with documents made in memory: a json value is encoded as CBOR and read
 * back, and the resulting nodes, or the refusal, are compared with what was written.
 * everyPropertyLayout() is the one full valid document, and every test but the one on depth starts
 * from it, so a change to it reaches them all. Standard error is captured because a refused
 * document must give a null result and exactly one logged line. The fixture supplies the app, the
 * pictures and the particle file that the document names.
 */
#include "engine/layout/LayoutReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/app/App.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/Timeline.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/Label.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/ProgressBar.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/layout/LoaderTestSupport.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

using kivo::test::loggedLines;
using kivo::test::stderrOf;
using nlohmann::json;

// maxParticles is what the first test reads back: the 5 here has to match its getTotalParticles()
// check.
const char* kSparksPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>maxParticles</key><integer>5</integer>
  <key>life</key><real>1</real>
  <key>textureFileName</key><string></string>
</dict></plist>)";

// A layout with a node of every type and every property set away from its default.
json everyPropertyLayout() {
    // In these braces a list whose items are all pairs starting with a string becomes an object,
    // and any other list an array; a list of one object therefore needs a further pair of braces.
    // The refusal cases address children by position (0 is girl, 1 is title) and the track by
    // index 0, so new entries belong at the end.
    return {{"format", "kivo-layout"},
            {"version", 1},
            {"root",
             {{"type", "node"},
              {"name", "root"},
              {"size", {680, 1024}},
              {"children",
               {{{"type", "sprite"},
                 {"name", "girl"},
                 {"tag", 7},
                 {"zOrder", 2},
                 {"position", {340, 512.5}},
                 {"anchor", {0.5, 0}},
                 {"scale", {1.5, 0.5}},
                 {"rotation", 30},
                 {"opacity", 128},
                 {"color", {255, 0, 0}},
                 {"visible", false},
                 {"picture", "pics/a.png"},
                 {"flipX", true},
                 {"cascadeOpacity", false},
                 {"children",
                  {{{"type", "node"},
                    {"name", "face"},
                    {"position", {1, 2}},
                    {"children",
                     {{{"type", "sprite"},
                       {"name", "biyan"},
                       {"tag", -3},
                       {"picture", "pics/b.png"},
                       {"flipY", true}}}}}}}},
                {{"type", "label"},
                 {"name", "title"},
                 {"text", "Hello"},
                 {"fontSize", 30},
                 {"color", {0, 0, 255}}},
                {{"type", "progressbar"},
                 {"name", "bar"},
                 {"picture", "pics/a.png"},
                 {"percent", 40},
                 {"direction", "rightToLeft"}},
                {{"type", "particle"}, {"name", "sparks"}, {"file", "fx/sparks.plist"}, {"position", {5, 6}}},
                {{"type", "sprite"}, {"name", "ghost"}, {"picture", "pics/missing.png"}},
                {{"type", "node"},
                 {"name", "group"},
                 {"opacity", 128},
                 {"color", {0, 255, 255}},
                 {"children", {{{"type", "sprite"}, {"name", "dot"}, {"picture", "pics/b.png"}}}}},
                {{"type", "node"},
                 {"name", "solo"},
                 {"opacity", 128},
                 {"cascadeOpacity", false},
                 {"cascadeColor", false},
                 {"color", {0, 0, 0}},
                 {"children", {{{"type", "sprite"}, {"name", "dot"}, {"picture", "pics/b.png"}}}}}}}}},
            {"timeline",
             {{"frames", 30},
              {"tracks",
               {{{"node", {0}},
                 {"path", "girl"},
                 {"property", "position"},
                 {"keys", {{{"frame", 0}, {"value", {0, 0}}}}}}}}}}};
}

class LayoutReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Writes the files into the app's writable directory and makes it a search path, so that
        // relative names such as pics/a.png are found there. pics/missing.png must not be among
        // them, since the first test counts on its report.
        const std::string& dir = m_app.writableDir();
        kivo::test::writeLayoutPictures(dir);
        kivo::test::writeBytes(dir + "/fx/sparks.plist", kivo::test::bytesOf(kSparksPlist));
        m_app.app().fileSystem().addSearchPath(dir);
    }

    std::shared_ptr<Node> load(const json& doc) {
        std::vector<uint8_t> bytes = json::to_cbor(doc);
        return LayoutReader::createNodeFromMemory(bytes.data(), bytes.size());
    }

    kivo::test::TestApp m_app;
};

TEST_F(LayoutReaderTest, BuildsEveryPropertyOfEveryNodeType) {
    std::shared_ptr<Node> root;
    std::string log = stderrOf([&] { root = load(everyPropertyLayout()); });
    ASSERT_TRUE(root);
    // The missing picture is the only thing reported.
    EXPECT_EQ(loggedLines(log), 1) << log;
    EXPECT_NE(log.find("pics/missing.png"), std::string::npos) << log;

    EXPECT_EQ(root->getName(), "root");
    EXPECT_EQ(root->getContentSize(), Size(680, 1024));
    EXPECT_EQ(root->getAnchorPoint(), Vec2(0, 0));

    auto* girl = root->getChildByName<Sprite>("girl");
    ASSERT_TRUE(girl);
    EXPECT_EQ(girl->getTag(), 7);
    EXPECT_EQ(girl->getLocalZOrder(), 2);
    EXPECT_EQ(girl->getPosition(), Vec2(340, 512.5f));
    EXPECT_EQ(girl->getAnchorPoint(), Vec2(0.5f, 0));
    EXPECT_FLOAT_EQ(girl->getScaleX(), 1.5f);
    EXPECT_FLOAT_EQ(girl->getScaleY(), 0.5f);
    EXPECT_FLOAT_EQ(girl->getRotation(), 30.0f);
    EXPECT_EQ(girl->getOpacity(), 128);
    EXPECT_EQ(girl->getColor(), Color3B(255, 0, 0));
    EXPECT_FALSE(girl->isVisible());
    EXPECT_EQ(girl->getFileName(), "pics/a.png");
    EXPECT_EQ(girl->getContentSize(), Size(20, 10));
    EXPECT_TRUE(girl->isFlippedX());
    EXPECT_FALSE(girl->isFlippedY());
    // Only the opacity switch is in the document. Colour cascading must keep its default, which
    // shows that the two are not mixed up.
    EXPECT_FALSE(girl->isCascadeOpacityEnabled());
    EXPECT_TRUE(girl->isCascadeColorEnabled());

    Node* face = girl->getChildByName("face");
    ASSERT_TRUE(face);
    EXPECT_EQ(face->getPosition(), Vec2(1, 2));
    EXPECT_EQ(face->getTag(), 0);
    auto* biyan = face->getChildByName<Sprite>("biyan");
    ASSERT_TRUE(biyan);
    EXPECT_EQ(biyan->getTag(), -3);
    EXPECT_EQ(biyan->getAnchorPoint(), Vec2(0.5f, 0.5f));
    EXPECT_EQ(biyan->getContentSize(), Size(8, 6));
    EXPECT_TRUE(biyan->isFlippedY());
    EXPECT_EQ(biyan->getOpacity(), 255);
    EXPECT_TRUE(biyan->isVisible());

    auto* title = root->getChildByName<Label>("title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->getString(), "Hello");
    EXPECT_FLOAT_EQ(title->getFontSize(), 30.0f);
    EXPECT_EQ(title->getColor(), Color3B(0, 0, 255));
    EXPECT_GT(title->getContentSize().width, 0.0f);

    auto* bar = root->getChildByName<ProgressBar>("bar");
    ASSERT_TRUE(bar);
    EXPECT_FLOAT_EQ(bar->getPercentage(), 40.0f);
    EXPECT_EQ(bar->getDirection(), ProgressBar::Direction::RightToLeft);
    EXPECT_EQ(bar->getFileName(), "pics/a.png");

    auto* sparks = root->getChildByName<ParticleSystem>("sparks");
    ASSERT_TRUE(sparks);
    EXPECT_EQ(sparks->getTotalParticles(), 5);
    EXPECT_EQ(sparks->getPosition(), Vec2(5, 6));

    auto* ghost = root->getChildByName<Sprite>("ghost");
    ASSERT_TRUE(ghost);
    // A missing picture does not fail the load: the sprite is built, without a texture.
    EXPECT_FALSE(ghost->getTexture());
}

TEST_F(LayoutReaderTest, GroupsPassOpacityAndColourOnUnlessTheLayoutSaysNot) {
    std::shared_ptr<Node> root;
    stderrOf([&] { root = load(everyPropertyLayout()); });  // the missing picture is reported
    ASSERT_TRUE(root);
    m_app.scene()->addChild(root);
    m_app.app().render();

    Node* cascaded = root->getChildByName("group")->getChildByName("dot");
    // dot has no opacity or colour of its own, so full opacity and white take on the group's 128
    // and 0, 255, 255 unchanged. The document does not set the group's cascade switches, so this
    // is the default.
    EXPECT_EQ(cascaded->getDisplayedOpacity(), 128);
    EXPECT_EQ(cascaded->getDisplayedColor(), Color3B(0, 255, 255));
    Node* alone = root->getChildByName("solo")->getChildByName("dot");
    // solo has opacity 128 too and is black; with both switches off, dot keeps its own 255 and
    // white.
    EXPECT_EQ(alone->getDisplayedOpacity(), 255);
    EXPECT_EQ(alone->getDisplayedColor(), Color3B::WHITE);
}

TEST_F(LayoutReaderTest, LoadsFilesThroughTheSearchPaths) {
    kivo::test::writeBytes(m_app.writableDir() + "/layouts/demo.csb", json::to_cbor(everyPropertyLayout()));
    std::shared_ptr<Node> root;
    // The name is relative and the file lies in the writable directory, so it has to be found
    // through the search path. The log is dropped, as the missing picture is reported here again.
    stderrOf([&] { root = LayoutReader::createNode("layouts/demo.csb"); });
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->getChildByName("girl"));
    EXPECT_TRUE(root->getChildByName("girl")->getChildByName("face")->getChildByName("biyan"));

    std::shared_ptr<Node> missing;
    std::string log = stderrOf([&] { missing = LayoutReader::createNode("layouts/nothere.csb"); });
    EXPECT_FALSE(missing);
    EXPECT_EQ(loggedLines(log), 1) << log;
    EXPECT_NE(log.find("layouts/nothere.csb"), std::string::npos) << log;
}

// A chain of plain nodes `depth` deep (the root counts as one), the deepest named "bottom".
json chainOfDepth(int depth) {
    // Built from the inside out: depth 3 starts with bottom and wraps it twice, giving n, n,
    // bottom; a depth of 1 or less gives bottom alone. json::array is spelled out because bare
    // braces around a single json value may be taken as the value itself, not as a list of one.
    json node = {{"name", "bottom"}};
    for (int i = 1; i < depth; ++i) node = {{"name", "n"}, {"children", json::array({node})}};
    return {{"format", "kivo-layout"}, {"version", 1}, {"root", node}};
}

TEST_F(LayoutReaderTest, NestsUpToTheDepthLimitAndNoFurther) {
    // Both sides of the limit are tried: kMaxDepth must load and kMaxDepth + 1 must not, so a
    // limit that is off by one fails in one of the two halves.
    std::vector<uint8_t> deepest = json::to_cbor(chainOfDepth(LayoutDocument::kMaxDepth));
    std::shared_ptr<Node> root = LayoutReader::createNodeFromMemory(deepest.data(), deepest.size());
    ASSERT_TRUE(root);
    Node* node = root.get();
    int depth = 1;
    while (!node->getChildren().empty()) {
        node = node->getChildren().front().get();
        ++depth;
    }
    EXPECT_EQ(depth, LayoutDocument::kMaxDepth);
    EXPECT_EQ(node->getName(), "bottom");

    std::vector<uint8_t> tooDeep = json::to_cbor(chainOfDepth(LayoutDocument::kMaxDepth + 1));
    // root still holds the first tree; the assignment has to replace it with null, which is what
    // the check after it sees.
    std::string log =
        stderrOf([&] { root = LayoutReader::createNodeFromMemory(tooDeep.data(), tooDeep.size()); });
    EXPECT_FALSE(root);
    EXPECT_EQ(loggedLines(log), 1) << log;
}

// The valid layout with one change made by `edit`.
json edited(void (*edit)(json&)) {
    json doc = everyPropertyLayout();
    edit(doc);
    return doc;
}

TEST_F(LayoutReaderTest, RefusesMalformedInputWithOneLine) {
    std::vector<uint8_t> valid = json::to_cbor(everyPropertyLayout());
    std::vector<uint8_t> trailing = valid;
    trailing.push_back(0);
    // Well formed, as the closing 0 is the innermost item, so only the depth is wrong. It has to
    // be refused without a recursion as deep as the data, which could run out of stack.
    std::vector<uint8_t> nestingBomb(100000, 0x81);  // a list holding a list holding a list ...
    nestingBomb.push_back(0);
    // The seed is fixed and the standard defines the generator's sequence, so each run tries the
    // same 512 bytes.
    std::vector<uint8_t> random(512);
    std::mt19937 generator(7);
    for (auto& b : random) b = static_cast<uint8_t>(generator());

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    // The first rows are wrong as bytes, among them lengths far larger than the data behind them,
    // which must not be believed when memory is set aside. The later rows are well-formed CBOR
    // with a wrong value or a missing part, which only checks on the content can refuse.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"text", kivo::test::bytesOf("this is not a layout")},
        {"random bytes", random},
        {"json text instead of cbor", kivo::test::bytesOf(everyPropertyLayout().dump())},
        {"trailing byte", trailing},
        {"lists nested 100000 deep", nestingBomb},
        {"a list claiming 2^64 items", {0x9b, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff}},
        {"a string claiming 2^63 bytes", {0x7b, 0x7f, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x41}},
        {"an open-ended list never closed", {0x9f, 0x01, 0x02}},
        {"a tagged value", {0xc1, 0x00}},
        {"not a map", json::to_cbor(json::array({1, 2, 3}))},
        {"no root", json::to_cbor(json{{"format", "kivo-layout"}})},
        {"another format", json::to_cbor(edited([](json& d) { d["format"] = "something-else"; }))},
        {"a newer version", json::to_cbor(edited([](json& d) { d["version"] = 2; }))},
        {"position as text",
         json::to_cbor(edited([](json& d) { d["root"]["children"][0]["position"] = "here"; }))},
        {"opacity out of range",
         json::to_cbor(edited([](json& d) { d["root"]["children"][0]["opacity"] = 300; }))},
        {"fractional tag", json::to_cbor(edited([](json& d) { d["root"]["children"][0]["tag"] = 1.5; }))},
        {"tag beyond int",
         json::to_cbor(edited([](json& d) { d["root"]["children"][0]["tag"] = 1ull << 40; }))},
        {"colour of two channels", json::to_cbor(edited([](json& d) {
             d["root"]["color"] = {1, 2};
         }))},
        {"unknown type", json::to_cbor(edited([](json& d) { d["root"]["children"][1]["type"] = "button"; }))},
        {"children not a list", json::to_cbor(edited([](json& d) { d["root"]["children"] = 5; }))},
        {"a child that is not an object",
         json::to_cbor(edited([](json& d) { d["root"]["children"][1] = "x"; }))},
        {"sprite without picture",
         json::to_cbor(edited([](json& d) { d["root"]["children"][0].erase("picture"); }))},
        {"negative size", json::to_cbor(edited([](json& d) {
             d["root"]["size"] = {-1, 4};
         }))},
        {"not-a-number position", json::to_cbor(edited([](json& d) {
             // Only possible in the binary form: JSON text has no way to write not-a-number.
             d["root"]["position"] = {std::nan(""), 0.0};
         }))},
        {"track leading nowhere", json::to_cbor(edited([](json& d) {
             // Positions count from the root: child 0 is girl, child 0 of that is face, and face
             // has one child, so 9 leads nowhere. The track's path still says girl, but must not
             // rescue it.
             d["timeline"]["tracks"][0]["node"] = {0, 0, 9};
         }))},
        {"track path to nowhere", json::to_cbor(edited([](json& d) {
             d["timeline"]["tracks"][0].erase("node");
             d["timeline"]["tracks"][0]["path"] = "girl/nose";
         }))},
        {"malformed track path", json::to_cbor(edited([](json& d) {
             d["timeline"]["tracks"][0].erase("node");
             d["timeline"]["tracks"][0]["path"] = "girl[x]";
         }))},
        {"track without keys",
         json::to_cbor(edited([](json& d) { d["timeline"]["tracks"][0]["keys"] = json::array(); }))},
        {"key past the last frame",
         json::to_cbor(edited([](json& d) { d["timeline"]["tracks"][0]["keys"][0]["frame"] = 31; }))},
        {"keys out of order", json::to_cbor(edited([](json& d) {
             // Two keys on frame 10: equal is already out of order, as frames must rise strictly.
             d["timeline"]["tracks"][0]["keys"] = {{{"frame", 10}, {"value", {0, 0}}},
                                                   {{"frame", 10}, {"value", {1, 1}}}};
         }))},
        {"unknown ease",
         json::to_cbor(edited([](json& d) { d["timeline"]["tracks"][0]["keys"][0]["ease"] = "wobble"; }))},
        {"unknown property",
         json::to_cbor(edited([](json& d) { d["timeline"]["tracks"][0]["property"] = "skew"; }))},
        {"picture track on a plain node", json::to_cbor(edited([](json& d) {
             // 0, 0 is face, a plain node, which has no picture to change.
             d["timeline"]["tracks"][0] = {{"node", {0, 0}},
                                           {"property", "picture"},
                                           {"keys", {{{"frame", 0}, {"value", "pics/a.png"}}}}};
         }))},
    };
    // The same bytes go to both readers, and each must refuse with one line. So a fault in the
    // timeline also stops the nodes, and a fault in a node stops the timeline: the document is
    // accepted whole or not at all.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<Node> node;
        std::string log =
            stderrOf([&] { node = LayoutReader::createNodeFromMemory(c.bytes.data(), c.bytes.size()); });
        EXPECT_FALSE(node);
        EXPECT_EQ(loggedLines(log), 1) << log;
        std::shared_ptr<Timeline> timeline;
        log = stderrOf([&] { timeline = Timeline::createFromMemory(c.bytes.data(), c.bytes.size()); });
        EXPECT_FALSE(timeline);
        EXPECT_EQ(loggedLines(log), 1) << log;
    }
}

TEST_F(LayoutReaderTest, RefusesEveryTruncationOfAValidFile) {
    std::vector<uint8_t> valid = json::to_cbor(everyPropertyLayout());
    // From 0 up to one byte short of the full file. The trace gives the failing length, and ASSERT
    // stops at the first, so that one fault is not reported once per length.
    for (size_t length = 0; length < valid.size(); ++length) {
        SCOPED_TRACE(length);
        std::shared_ptr<Node> node;
        std::string log = stderrOf([&] { node = LayoutReader::createNodeFromMemory(valid.data(), length); });
        ASSERT_FALSE(node);
        ASSERT_EQ(loggedLines(log), 1) << log;
    }
}

TEST_F(LayoutReaderTest, SurvivesRandomByteFlips) {
    std::vector<uint8_t> valid = json::to_cbor(everyPropertyLayout());
    int refused = 0;
    for (const std::vector<uint8_t>& bytes : kivo::test::flippedCopies(valid, 300, 2024)) {
        std::optional<LayoutDocument> doc;
        std::string log = stderrOf([&] { doc = LayoutFile::parse(bytes.data(), bytes.size(), "fuzz"); });
        if (!doc) {
            ++refused;
            ASSERT_EQ(loggedLines(log), 1) << log;
            continue;
        }
        // What is accepted builds, and its timeline plays over it.
        stderrOf([&] {
            // ASSERT in a lambda leaves only the lambda, so the loop goes on to the next copy.
            // What is logged here is ignored, since an accepted flip may, for instance, name a
            // picture that does not exist.
            std::shared_ptr<Node> root = LayoutReader::createNodeFromDocument(*doc, "fuzz");
            ASSERT_TRUE(root);
            if (std::shared_ptr<Timeline> timeline = Timeline::createFromDocument(*doc, "fuzz")) {
                timeline->gotoFrameAndPlay(0, true);
                timeline->startWithTarget(root.get());
                // In the unchanged document the timeline has 30 frames; 40 steps at one frame each
                // run past the end and, as it loops, also over the return to the start.
                for (int i = 0; i < 40; ++i) timeline->step(1.0f / 60.0f);
                // Stopped while root still exists, since the timeline was started on a raw pointer
                // to it.
                timeline->stop();
            }
        });
    }
    // Without at least one refusal the branch above would not have run, and its check on the log
    // would have proved nothing.
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace engine
