#include "tools/assetc/LayoutCompiler.h"

#include <gtest/gtest.h>

#include "tests/tools/assetc/CompileErrorText.h"

namespace assetc {
namespace {

using nlohmann::json;

std::string compileError(const std::string& source) {
    return compileErrorText([&] { LayoutCompiler("t.csb").compile(json::parse(source)); });
}

json node(json fields) {
    json base = {{"type", "node"},
                 {"name", ""},
                 {"tag", 0},
                 {"zOrder", 0},
                 {"position", {0, 0}},
                 {"anchor", {0, 0}},
                 {"scale", {1, 1}},
                 {"rotation", 0},
                 {"opacity", 255},
                 {"color", {255, 255, 255}},
                 {"visible", true},
                 {"cascadeOpacity", true},
                 {"cascadeColor", true},
                 {"size", {0, 0}},
                 {"children", json::array()}};
    for (auto& [key, value] : fields.items()) base[key] = value;
    if (base["type"] == "sprite" || base["type"] == "progressbar") base.erase("size");
    if (base["type"] != "node") {
        if (!fields.contains("anchor")) base["anchor"] = {0.5, 0.5};
    }
    return base;
}

TEST(LayoutCompiler, CsbRoundTripKeepsEveryPropertyInNormalForm) {
    const char* source = R"({
      "root": {
        "name": "root", "tag": 7, "zOrder": 2, "position": [10, 20], "anchor": [0.25, 0.75],
        "scaleX": 2, "rotation": 45, "opacity": 128, "color": "#102030", "visible": false,
        "cascadeOpacity": false, "cascadeColor": false, "size": [680, 1024],
        "children": [
          {"type": "sprite", "name": "s", "picture": "a/b.png", "flipX": true, "flipY": true,
           "scale": [1.5, 0.5]},
          {"type": "label", "name": "l", "text": "Hi", "fontSize": 30, "font": "fonts/DejaVuSans-Bold.ttf",
           "size": [100, 40], "color": [1, 2, 3], "scaleY": 3},
          {"type": "progressbar", "name": "p", "picture": "bar.jpg", "percent": 25.5,
           "direction": "rightToLeft", "scale": 3},
          {"type": "particle", "name": "fx", "file": "fx/a.plist", "anchor": [0, 1]},
          {"name": "group", "_note": "comments are dropped", "children": [{"name": "leaf", "tag": -1}]}
        ]
      },
      "timeline": {"frames": 60, "loop": true, "tracks": [
        {"path": "group/leaf", "property": "position", "keys": [
          {"frame": 0, "value": [1, 2]}, {"frame": 60, "value": [3, 4], "ease": "backOut"}]},
        {"path": "s", "property": "scale", "keys": [{"frame": 0, "value": 2}, {"frame": 10, "value": [1, 3]}]},
        {"path": "", "property": "rotation", "keys": [{"frame": 5, "value": -90, "ease": "sineInOut"}]},
        {"path": "l", "property": "opacity", "keys": [{"frame": 0, "value": 0, "ease": "in"}]},
        {"path": "l", "property": "color", "keys": [{"frame": 0, "value": "#ff8000"}]},
        {"path": "fx", "property": "visible", "keys": [{"frame": 30, "value": false}]},
        {"path": "p", "property": "picture", "keys": [{"frame": 0, "value": "bar2.png", "ease": "step"}]}
      ]}
    })";
    CompiledLayout layout = LayoutCompiler("ui/t.csb").compile(json::parse(source));
    json decoded = LayoutCompiler::fromCsb(LayoutCompiler::toCsb(layout.document));

    json expected = {
        {"format", "kivo-layout"},
        {"version", 1},
        {"root",
         node({{"name", "root"},
               {"tag", 7},
               {"zOrder", 2},
               {"position", {10, 20}},
               {"anchor", {0.25, 0.75}},
               {"scale", {2, 1}},
               {"rotation", 45},
               {"opacity", 128},
               {"color", {16, 32, 48}},
               {"visible", false},
               {"cascadeOpacity", false},
               {"cascadeColor", false},
               {"size", {680, 1024}},
               {"children",
                {node({{"type", "sprite"},
                       {"name", "s"},
                       {"picture", "a/b.png"},
                       {"flipX", true},
                       {"flipY", true},
                       {"scale", {1.5, 0.5}}}),
                 node({{"type", "label"},
                       {"name", "l"},
                       {"text", "Hi"},
                       {"fontSize", 30},
                       {"font", "fonts/DejaVuSans-Bold.ttf"},
                       {"size", {100, 40}},
                       {"color", {1, 2, 3}},
                       {"scale", {1, 3}}}),
                 node({{"type", "progressbar"},
                       {"name", "p"},
                       {"picture", "bar.jpg"},
                       {"percent", 25.5},
                       {"direction", "rightToLeft"},
                       {"scale", {3, 3}}}),
                 node({{"type", "particle"}, {"name", "fx"}, {"file", "fx/a.plist"}, {"anchor", {0, 1}}}),
                 node({{"name", "group"}, {"children", {node({{"name", "leaf"}, {"tag", -1}})}}})}}})},
        {"timeline",
         {{"frames", 60},
          {"loop", true},
          {"tracks",
           {{{"path", "group/leaf"},
             {"node", {4, 0}},
             {"property", "position"},
             {"keys",
              {{{"frame", 0}, {"value", {1, 2}}, {"ease", "linear"}},
               {{"frame", 60}, {"value", {3, 4}}, {"ease", "backOut"}}}}},
            {{"path", "s"},
             {"node", {0}},
             {"property", "scale"},
             {"keys",
              {{{"frame", 0}, {"value", {2, 2}}, {"ease", "linear"}},
               {{"frame", 10}, {"value", {1, 3}}, {"ease", "linear"}}}}},
            {{"path", ""},
             {"node", json::array()},
             {"property", "rotation"},
             {"keys", {{{"frame", 5}, {"value", -90}, {"ease", "sineInOut"}}}}},
            {{"path", "l"},
             {"node", {1}},
             {"property", "opacity"},
             {"keys", {{{"frame", 0}, {"value", 0}, {"ease", "in"}}}}},
            {{"path", "l"},
             {"node", {1}},
             {"property", "color"},
             {"keys", {{{"frame", 0}, {"value", {255, 128, 0}}, {"ease", "linear"}}}}},
            {{"path", "fx"},
             {"node", {3}},
             {"property", "visible"},
             {"keys", {{{"frame", 30}, {"value", false}, {"ease", "step"}}}}},
            {{"path", "p"},
             {"node", {2}},
             {"property", "picture"},
             {"keys", {{{"frame", 0}, {"value", "bar2.png"}, {"ease", "step"}}}}}}}}}};
    EXPECT_EQ(decoded, expected) << decoded.dump(1);

    std::vector<std::string> refs;
    for (const Reference& ref : layout.references) {
        EXPECT_EQ(ref.context, "layout ui/t.csb");
        refs.push_back(ref.what + ":" + ref.path);
    }
    EXPECT_EQ(refs,
              (std::vector<std::string>{"picture:a/b.png", "font:fonts/DejaVuSans-Bold.ttf",
                                        "picture:bar.jpg", "particle file:fx/a.plist", "picture:bar2.png"}));
}

TEST(LayoutCompiler, NoTimelineGivesAnEmptyOneAndLabelsGetTheDefaultFont) {
    CompiledLayout layout =
        LayoutCompiler("t.csb").compile(json::parse(R"({"root": {"children": [{"type": "label"}]}})"));
    EXPECT_EQ(layout.document["timeline"], json({{"frames", 0}, {"loop", false}, {"tracks", json::array()}}));
    EXPECT_EQ(layout.document["root"]["children"][0]["font"], "fonts/DejaVuSans.ttf");
    ASSERT_EQ(layout.references.size(), 1u);
    EXPECT_EQ(layout.references[0].path, "fonts/DejaVuSans.ttf");
}

TEST(LayoutCompiler, TrackPathsResolveToTheFirstMatchInDocumentOrder) {
    // Sibling names may repeat: "a" is the first one, "a[3]" the tagged one, and "a/b" backtracks to
    // the second "a" because only that one has a child "b".
    const char* source = R"({"root": {"children": [
        {"name": "a", "children": [{"name": "c"}]},
        {"name": "a", "tag": 3, "children": [{"name": "b"}, {"name": "b", "tag": 9}]}
      ]},
      "timeline": {"frames": 10, "tracks": [
        {"path": "a", "property": "rotation", "keys": [{"frame": 0, "value": 1}]},
        {"path": "a[3]", "property": "rotation", "keys": [{"frame": 0, "value": 1}]},
        {"path": "a/b", "property": "rotation", "keys": [{"frame": 0, "value": 1}]},
        {"path": "a/b[9]", "property": "rotation", "keys": [{"frame": 0, "value": 1}]}
      ]}})";
    json tracks = LayoutCompiler("t.csb").compile(json::parse(source)).document["timeline"]["tracks"];
    EXPECT_EQ(tracks[0]["node"], json::array({0}));
    EXPECT_EQ(tracks[1]["node"], json({1}));
    EXPECT_EQ(tracks[2]["node"], json({1, 0}));
    EXPECT_EQ(tracks[3]["node"], json({1, 1}));
}

TEST(LayoutCompiler, BrokenLayoutsAreRejectedWithExactMessages) {
    struct Case {
        const char* name;
        const char* source;
        const char* message;
    };
    const std::string tree = R"("root": {"children": [{"name": "a", "type": "sprite", "picture": "a.png"},
                                                      {"name": "g", "children": [{"name": "b"}]}]})";
    auto withTimeline = [&](const std::string& timeline) {
        return "{" + tree + ", \"timeline\": " + timeline + "}";
    };
    const std::string badPath =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g/c", "property": "opacity",
        "keys": [{"frame": 0, "value": 1}]}]})");
    const std::string lateKey = withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "opacity",
        "keys": [{"frame": 0, "value": 1}, {"frame": 95, "value": 2}]}]})");
    const std::string sameFrame =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "opacity",
        "keys": [{"frame": 10, "value": 1}, {"frame": 10, "value": 2}]}]})");
    const std::string badEase =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "rotation",
        "keys": [{"frame": 0, "value": 1, "ease": "bounce"}]}]})");
    const std::string easedVisible =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g/b", "property": "visible",
        "keys": [{"frame": 0, "value": false, "ease": "linear"}]}]})");
    const std::string pictureOnNode =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g", "property": "picture",
        "keys": [{"frame": 0, "value": "x.png"}]}]})");
    const std::string twice = withTimeline(R"({"frames": 90, "tracks": [
        {"path": "a", "property": "scale", "keys": [{"frame": 0, "value": 1}]},
        {"path": "a", "property": "scale", "keys": [{"frame": 5, "value": 2}]}]})");
    const std::string badValue =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "position",
        "keys": [{"frame": 0, "value": 3}]}]})");
    const std::string noKeys = withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "position",
        "keys": []}]})");
    const std::string badProperty =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "skew",
        "keys": [{"frame": 0, "value": 3}]}]})");
    const std::string noFrames = withTimeline(R"({"tracks": []})");
    const std::string hugeTag =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a[99999999999]", "property": "rotation",
        "keys": [{"frame": 0, "value": 1}]}]})");
    const Case cases[] = {
        {"no root", R"({"nodes": []})", "layout: missing \"root\""},
        {"unknown top-level field", R"({"root": {}, "timelines": {}})",
         "layout: unknown field \"timelines\""},
        {"unknown type", R"({"root": {"children": [{"name": "x", "type": "button"}]}})",
         "node \"x\": \"type\" must be one of \"node\", \"sprite\", \"label\", \"progressbar\", "
         "\"particle\", not \"button\""},
        {"opacity too high", R"({"root": {"children": [{"name": "x", "opacity": 300}]}})",
         "node \"x\": \"opacity\" 300 must be 0..255"},
        // Read as a signed number it would wrap round to -1.
        {"opacity beyond any integer", R"({"root": {"opacity": 18446744073709551615}})",
         "root node: \"opacity\" 18446744073709551615 must be 0..255"},
        {"fractional opacity", R"({"root": {"opacity": 0.5}})",
         "root node: \"opacity\" must be a whole number, not 0.5"},
        {"colour name", R"({"root": {"children": [{"name": "x", "color": "red"}]}})",
         "node \"x\": \"color\" must be a colour \"#rrggbb\" or [r, g, b], not \"red\""},
        {"colour channel", R"({"root": {"color": [0, 256, 0]}})",
         "root node: \"color\" channel 2 256 must be 0..255"},
        {"sprite without picture", R"({"root": {"children": [{"name": "x", "type": "sprite"}]}})",
         "node \"x\": missing \"picture\""},
        {"picture of another kind",
         R"({"root": {"children": [{"name": "x", "type": "sprite", "picture": "x.gif"}]}})",
         "node \"x\": \"picture\" must be an asset path ending in .png or .jpg, not \"x.gif\""},
        {"picture outside the tree",
         R"({"root": {"children": [{"name": "x", "type": "sprite", "picture": "../x.png"}]}})",
         "node \"x\": \"picture\" must be an asset path ending in .png or .jpg, not \"../x.png\""},
        {"field of another type",
         R"({"root": {"children": [{"name": "x", "type": "sprite", "picture": "x.png", "text": "hi"}]}})",
         "node \"x\": unknown field \"text\""},
        {"size on a sprite",
         R"({"root": {"children": [{"name": "x", "type": "sprite", "picture": "x.png", "size": [1, 1]}]}})",
         "node \"x\": unknown field \"size\""},
        {"scale twice", R"({"root": {"children": [{"name": "x", "scale": 2, "scaleX": 1}]}})",
         "node \"x\": give either \"scale\" or \"scaleX\"/\"scaleY\", not both"},
        {"nested node named by path",
         R"({"root": {"children": [{"name": "g", "children": [{"name": "b", "visible": 1}]}]}})",
         "node \"g/b\": \"visible\" must be true or false, not 1"},
        {"unnamed child", R"({"root": {"children": [{"position": [1]}]}})",
         "node \"(child 1)\": \"position\" must be a pair of numbers [x, y], not [1]"},
        {"negative size", R"({"root": {"size": [-1, 5]}})", "root node: \"size\" must not be negative"},
        {"percent out of range",
         R"({"root": {"children": [{"name": "p", "type": "progressbar", "picture": "p.png", "percent": 120}]}})",
         "node \"p\": \"percent\" 120 must be 0..100"},
        {"particle without file", R"({"root": {"children": [{"name": "fx", "type": "particle"}]}})",
         "node \"fx\": missing \"file\""},
        {"timeline without frames", noFrames.c_str(), "timeline: missing \"frames\""},
        {"track path with a tag beyond an int", hugeTag.c_str(),
         "timeline track 1 (\"a[99999999999]\" rotation): bad node path \"a[99999999999]\": bad tag in "
         "\"a[99999999999]\""},
        {"track path not in the tree", badPath.c_str(),
         "timeline track 1 (\"g/c\" opacity): no node \"g/c\" in the layout"},
        {"key after the end", lateKey.c_str(),
         "timeline track 1 (\"a\" opacity): key 2: \"frame\" 95 must be 0..90"},
        {"keys not ascending", sameFrame.c_str(),
         "timeline track 1 (\"a\" opacity): key 2: frame 10 is not after the previous key's frame 10"},
        {"unknown ease", badEase.c_str(),
         "timeline track 1 (\"a\" rotation): key 1: \"ease\" must be one of \"linear\", \"in\", \"out\", "
         "\"inout\", "
         "\"sineIn\", \"sineOut\", \"sineInOut\", \"backIn\", \"backOut\", \"step\", not \"bounce\""},
        {"eased visibility", easedVisible.c_str(),
         "timeline track 1 (\"g/b\" visible): key 1: a visible track only holds values: \"ease\" must be "
         "\"step\", "
         "not \"linear\""},
        {"picture track on a plain node", pictureOnNode.c_str(),
         "timeline track 1 (\"g\" picture): a \"picture\" track needs a sprite or progressbar node, not a "
         "node"},
        {"the same track twice", twice.c_str(),
         "timeline track 2 (\"a\" scale): the same node and property as track 1"},
        {"position value of the wrong shape", badValue.c_str(),
         "timeline track 1 (\"a\" position): key 1: \"value\" must be a pair of numbers [x, y], not 3"},
        {"track without keys", noKeys.c_str(),
         "timeline track 1 (\"a\" position): \"keys\" must not be empty"},
        {"unknown property", badProperty.c_str(),
         "timeline track 1 (\"a\" skew): \"property\" must be one of \"position\", \"scale\", \"rotation\", "
         "\"opacity\", \"color\", \"visible\", \"picture\", not \"skew\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compileError(c.source), c.message);
    }
}

}  // namespace
}  // namespace assetc
