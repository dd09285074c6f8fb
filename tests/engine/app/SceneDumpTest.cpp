/*
 * Builds one small node tree and checks it against the three forms SceneDump can give: a JSON
 * value, JSON text and an indented outline. The expected boxes are in scene coordinates, so each
 * combines a node's size, anchor, scale and rotation with those of its parents. Children appear in
 * drawing order, by z before order of adding, and hidden nodes are still described.
 */
#include "engine/app/SceneDump.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/support/TestApp.h"

using namespace engine;
using kivo::test::TestApp;
using nlohmann::json;

namespace {

// Gives the tests a node with its own type name and a picture name, without needing an image file.
class PictureNode : public Node {
public:
    const char* getTypeName() const override { return "TestPicture"; }
    std::string getPictureName() const override { return "common/hui.png"; }
};

// Scene
//   back (z -1)
//   ui (Layer)
//     panel: hidden, tag 4, z 2, turned 90 degrees about its centre at (100, 200), 200 x 100
//       picture: 10 x 20 at the panel's lower-left corner, scaled (2, 0.5)
//     tilted: turned 100/3 degrees
struct DumpFixture {
    TestApp t{Size{720, 1280}};
    DumpFixture() {
        Scene& scene = *t.scene();
        auto back = Node::create();
        back->setName("back");
        scene.addChild(back, -1);
        auto ui = Layer::create();
        ui->setName("ui");
        scene.addChild(ui);
        auto panel = Node::create();
        panel->setName("panel");
        panel->setTag(4);
        panel->setPosition(100, 200);
        panel->setAnchorPoint({0.5f, 0.5f});
        panel->setContentSize({200, 100});
        panel->setRotation(90);
        panel->setOpacity(128);
        panel->setColor({100, 100, 100});
        panel->setVisible(false);
        // Added before tilted yet with a higher z, so drawing order and order of adding differ.
        ui->addChild(panel, 2);
        auto picture = makeNode<PictureNode>();
        picture->setName("picture");
        picture->setContentSize({10, 20});
        picture->setScale(2.0f, 0.5f);
        panel->addChild(picture);
        auto tilted = Node::create();
        tilted->setName("tilted");
        // This angle has no short decimal form, which shows that the dump rounds: 33.333... must
        // come out as exactly 33.33.
        tilted->setRotation(100.0f / 3.0f);
        ui->addChild(tilted);
    }
};

}  // namespace

TEST(SceneDump, DescribesEveryNodeInDrawingOrder) {
    DumpFixture f;
    json dump = SceneDump::toJson(*f.t.scene());

    EXPECT_EQ(dump["type"], "Scene");
    EXPECT_EQ(dump["box"], json({0, 0, 720, 1280}));
    ASSERT_EQ(dump["children"].size(), 2u);
    EXPECT_EQ(dump["children"][0]["name"], "back");
    EXPECT_EQ(dump["children"][0]["z"], -1);
    const json& ui = dump["children"][1];
    EXPECT_EQ(ui["type"], "Layer");
    ASSERT_EQ(ui["children"].size(), 2u);
    EXPECT_EQ(ui["children"][0]["name"], "tilted") << "z 0 draws before the panel's z 2";
    EXPECT_EQ(ui["children"][0]["rotation"], 33.33);

    const json& panel = ui["children"][1];
    EXPECT_EQ(panel["name"], "panel");
    EXPECT_EQ(panel["tag"], 4);
    EXPECT_EQ(panel["type"], "Node");
    EXPECT_EQ(panel["visible"], false);
    EXPECT_EQ(panel["opacity"], 128);
    EXPECT_EQ(panel["color"], json({100, 100, 100}));
    EXPECT_EQ(panel["position"], json({100, 200}));
    // (-100..100, -50..50) about the anchor, turned clockwise: (-50..50, -100..100) around (100, 200).
    EXPECT_EQ(panel["box"], json({50, 100, 100, 200}));
    EXPECT_EQ(panel["scale"], json({1, 1}));
    EXPECT_EQ(panel["rotation"], 90);
    EXPECT_EQ(panel["picture"], "");
    EXPECT_EQ(panel["z"], 2);

    ASSERT_EQ(panel["children"].size(), 1u);
    const json& picture = panel["children"][0];
    EXPECT_EQ(picture["type"], "TestPicture");
    EXPECT_EQ(picture["picture"], "common/hui.png");
    EXPECT_EQ(picture["scale"], json({2, 0.5}));
    // 20 x 10 in the panel, whose lower-left corner lands at (50, 300) after the turn.
    EXPECT_EQ(picture["box"], json({50, 280, 10, 20}));
    EXPECT_EQ(picture["children"], json::array());

    // Even when dumped alone, the node's box is worked out through its ancestors, so it equals the
    // one in the full dump.
    json alone = SceneDump::toJson(*f.t.find("panel"), false);
    EXPECT_FALSE(alone.contains("children"));
    EXPECT_EQ(alone["box"], panel["box"]);
}

TEST(SceneDump, TextForms) {
    DumpFixture f;
    Scene& scene = *f.t.scene();

    std::string line = SceneDump::toText(scene, -1);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    // Parsed text is compared as JSON values, where key order plays no part, so the order is
    // checked separately below.
    EXPECT_EQ(json::parse(line), SceneDump::toJson(scene));
    std::string pretty = SceneDump::toText(scene);
    // Sorted keys would put "children" before "name", so this fails if the text is written from a
    // json object that sorts its keys.
    EXPECT_LT(pretty.find("\"name\""), pretty.find("\"children\"")) << "keys keep their documented order";

    // The outline prints a box for every node here but leaves out values such as z 0 and unit
    // scale. The tag goes in square brackets.
    std::string outline = SceneDump::toOutline(scene);
    EXPECT_EQ(outline,
              "Scene \"\" box=(0, 0, 720, 1280)\n"
              "  Node \"back\" box=(0, 0, 0, 0) z=-1\n"
              "  Layer \"ui\" box=(0, 0, 720, 1280)\n"
              "    Node \"tilted\" box=(0, 0, 0, 0) rotation=33.33\n"
              "    Node \"panel\" [4] box=(50, 100, 100, 200) hidden opacity=128 color=(100, 100, 100) "
              "rotation=90 z=2\n"
              "      TestPicture \"picture\" box=(50, 280, 10, 20) picture=common/hui.png scale=(2, 0.5)\n");
}
