/*
 * Takes layout JSON along its whole route: read() under optional FormatChecks, out through
 * toJson() in a normal form or through toCsb() into bytes, and back from the bytes through
 * parse(). Expected JSON is built with node(), which holds this suite's own copy of the defaults,
 * so a changed default must be changed there as well. Refusals are compared as whole messages
 * through readError(), and strict() supplies the checks that also refuse unknown fields. The last
 * test resolves NodePath values against a document's tree and compares chains of child indices.
 */
#include "engine/format/LayoutDocument.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/format/FormatError.h"
#include "engine/format/NodePath.h"
#include "tests/engine/format/FormatErrorText.h"

namespace engine {
namespace {

using nlohmann::json;
using Doc = LayoutDocument;

// The document read is thrown away, so a caller learns just whether reading threw and with what
// text. With `checks` left out, unknown fields pass and give "(no error)".
std::string readError(const json& source, const FormatChecks& checks = {}) {
    return kivo::test::formatErrorText([&] { Doc::read(source, checks); });
}

// Leaves `asset` unset, so made-up file names such as "a.png" pass in the tests that use these
// checks.
FormatChecks strict() {
    FormatChecks checks;
    checks.rejectUnknownFields = true;
    return checks;
}

// A node of the normalised form: every field with its default, then `fields`.
json node(json fields) {
    // nlohmann::json compares integers and floats by value, so the whole numbers here match
    // whichever number type toJson() writes. The empty list has to be spelt json::array(), because
    // empty braces would not give an array.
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
    // A field given replaces its default, and one the base lacks, such as "picture", is added.
    // Nothing is converted here, so callers must pass normal forms: {"scale", {2, 1}}, not
    // "scaleX": 2, which would stay in the result as an extra field.
    for (auto& [key, value] : fields.items()) base[key] = value;
    // Sprites and progress bars have no "size" in the normal form. Erasing comes after the copy,
    // because the type is known only then.
    if (base["type"] == "sprite" || base["type"] == "progressbar") base.erase("size");
    if (base["type"] != "node") {
        // A plain node is anchored at (0, 0), the other types at their centre. The test looks in
        // `fields`, since `base` has an anchor in any case; a particle given {0, 1} therefore
        // keeps it.
        if (!fields.contains("anchor")) base["anchor"] = {0.5, 0.5};
    }
    return base;
}

// Each case is read from its shortest spelling, and the expected root is node() plus `normalised`.
// A label given as nothing but its type must come out with an empty text, font size 24, the
// default font and a centred anchor.
TEST(LayoutDocument, FieldsLeftOutTakeTheDefaultsOfTheirType) {
    struct Case {
        const char* name;
        json node;
        json normalised;  // the fields of the type that toJson() adds to those of every node
        // Compared with doc.root itself, so the default is checked in the document in memory and
        // not just in the JSON written from it.
        Vec2 anchor;
    };
    const Case cases[] = {
        {"node", {{"type", "node"}}, {{"size", {0, 0}}}, {0, 0}},
        {"sprite",
         {{"type", "sprite"}, {"picture", "a.png"}},
         {{"picture", "a.png"}, {"flipX", false}, {"flipY", false}},
         {0.5f, 0.5f}},
        {"label",
         {{"type", "label"}},
         {{"size", {0, 0}}, {"text", ""}, {"fontSize", 24}, {"font", Doc::kDefaultFont}},
         {0.5f, 0.5f}},
        {"progress bar",
         {{"type", "progressbar"}, {"picture", "bar.png"}},
         {{"picture", "bar.png"}, {"percent", 100}, {"direction", "leftToRight"}},
         {0.5f, 0.5f}},
        {"particle",
         {{"type", "particle"}, {"file", "fx.plist"}},
         {{"size", {0, 0}}, {"file", "fx.plist"}},
         {0.5f, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Doc doc = Doc::read({{"root", c.node}}, strict());
        json expected = node(c.node);
        // update() overwrites equal keys, so the cases that repeat "size" from node() do no harm.
        expected.update(c.normalised);
        json written = doc.toJson();
        EXPECT_EQ(written["root"], expected) << written["root"].dump();
        // The source names no timeline, yet the written form has one, with zero frames and an
        // empty track list.
        EXPECT_EQ(written["timeline"], json({{"frames", 0}, {"loop", false}, {"tracks", json::array()}}));
        EXPECT_EQ(doc.root.anchor, c.anchor);
        // What is written reads back to the same document, also under the strict checks.
        EXPECT_EQ(Doc::read(written, strict()).toJson(), written);
    }
}

// The comparison is made after toCsb() and parse(), so a property lost in reading, in the bytes or
// in decoding fails here. The fractions used, such as 0.25 and 25.5, are exact in binary, which
// keeps rounding out of this test.
TEST(LayoutDocument, EveryPropertyIsWrittenInNormalFormAndReadsBack) {
    // Mixes the shorthands that reading accepts: "scaleX": 2 alone means {2, 1}, "scale": 3 means
    // {3, 3}, "#102030" means {16, 32, 48}, and a node without "type" is a plain node. "_note"
    // gets through the strict checks although it is no known field, and is missing from the
    // expected result.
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
    std::vector<uint8_t> csb = Doc::read(json::parse(source), strict()).toCsb();
    std::string error;
    // parse() reports failure with an empty optional and a reason in `error`, where read() throws.
    // The ASSERT below stops the test before the optional is dereferenced.
    std::optional<Doc> parsed = Doc::parse(csb.data(), csb.size(), &error);
    ASSERT_TRUE(parsed) << error;
    json decoded = parsed->toJson();

    // "format" and "version" are added in writing. Each track gains "node", the child indices from
    // the root down to its target: "group/leaf" is {4, 0}, the first child of the fifth child, and
    // the empty path is the root with an empty chain. Keys without an ease come out as "linear",
    // except the "visible" one, which becomes "step".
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
}

TEST(LayoutDocument, FloatsAreWrittenAsTheyWereSpelt) {
    const json source =
        json::parse(R"({"root": {"name": "root", "scaleX": 0.1, "color": "#102030", "children": [
        {"type": "sprite", "name": "s", "picture": "s.png", "position": [12.3, -4.5], "rotation": 33.3},
        {"type": "label", "name": "l", "text": "Hi", "fontSize": 30.5, "size": [100, 40]},
        {"name": "g", "tag": -1, "children": [{"name": "leaf", "tag": 4}]}]},
      "timeline": {"frames": 60, "loop": true, "tracks": [
        {"path": "g/leaf[4]", "property": "position", "keys": [{"frame": 0, "value": [1.1, 2]}, {"frame": 60, "value": [3, 4], "ease": "backOut"}]},
        {"path": "s", "property": "picture", "keys": [{"frame": 10, "value": "t.png"}]},
        {"path": "l", "property": "opacity", "keys": [{"frame": 0, "value": 7}]}]}})");
    json written = Doc::read(source, strict()).toJson();
    EXPECT_EQ(written["root"]["scale"], json({0.1, 1})) << "floats are written as they were spelt";
    EXPECT_EQ(written["root"]["children"][0]["position"], json({12.3, -4.5}));
    // "g/leaf[4]" leads to the third child of the root and then to its first child, whose tag is
    // 4.
    EXPECT_EQ(written["timeline"]["tracks"][0]["node"], json({2, 0}));
    // The source gives this picture key no ease; like "visible", a picture defaults to "step" and
    // not to "linear".
    EXPECT_EQ(written["timeline"]["tracks"][1]["keys"][0]["ease"], "step");
    // Starts from the written JSON, not from the source, so the normal form is used as input too.
    // The comparison at the end then shows that decimals such as 33.3 also survive the bytes.
    std::vector<uint8_t> csb = Doc::read(written).toCsb();
    std::string error;
    std::optional<Doc> parsed = Doc::parse(csb.data(), csb.size(), &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->toJson(), written);
}

// These are faults in known fields or missing ones, so they must be refused with the same words
// whether or not unknown fields are checked. A message names the node, the field, the value found
// where there is one to show, and what is allowed.
TEST(LayoutDocument, RangesAndBadInputAreRefusedAlikeWithAndWithoutTheStrictChecks) {
    struct Case {
        const char* name;
        json root;
        const char* message;
    };
    // The tag is 1ll << 40, that is 1099511627776; the ll matters, because shifting a plain int
    // that far is undefined. The message shows the number in full, so the range has to be checked
    // before the value is narrowed to int. "scale" beside "scaleY" is refused because both set the
    // vertical scale.
    const Case cases[] = {
        {"opacity too high", {{"opacity", 256}}, "root node: \"opacity\" 256 must be 0..255"},
        {"negative opacity", {{"opacity", -1}}, "root node: \"opacity\" -1 must be 0..255"},
        {"font size zero", {{"type", "label"}, {"fontSize", 0}}, "root node: \"fontSize\" 0 must be 1..1000"},
        {"percent beyond",
         {{"type", "progressbar"}, {"picture", "p.png"}, {"percent", 100.5}},
         "root node: \"percent\" 100.5 must be 0..100"},
        {"tag beyond int",
         {{"tag", 1ll << 40}},
         "root node: \"tag\" 1099511627776 must be -2147483648..2147483647"},
        {"position beyond any float",
         {{"position", {1e300, 0}}},
         "root node: \"position\" 1e+300 must be -1e+30..1e+30"},
        {"negative size", {{"size", {1, -1}}}, "root node: \"size\" must not be negative"},
        {"unknown type",
         {{"type", "button"}},
         "root node: \"type\" must be one of \"node\", \"sprite\", \"label\", \"progressbar\", \"particle\", "
         "not "
         "\"button\""},
        {"bad direction",
         {{"type", "progressbar"}, {"picture", "p.png"}, {"direction", "up"}},
         "root node: \"direction\" must be \"leftToRight\" or \"rightToLeft\", not \"up\""},
        {"scale twice",
         {{"scale", 2}, {"scaleY", 1}},
         "root node: give either \"scale\" or \"scaleX\"/\"scaleY\", not both"},
        {"particle without file", {{"type", "particle"}}, "root node: missing \"file\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError({{"root", c.root}}), c.message);
        EXPECT_EQ(readError({{"root", c.root}}, strict()), c.message);
    }
}

// Each document is read twice. The first reading must succeed, which proves that the unknown field
// is its sole fault, and the second must name that field.
TEST(LayoutDocument, TheStrictChecksRefuseWhatTheGameIgnores) {
    struct Case {
        const char* name;
        json document;
        const char* message;
    };
    // In nlohmann's brace lists, a list made up of pairs that start with a string becomes an
    // object. A track with a single key therefore needs one more pair of braces around that key,
    // or "keys" would be an object instead of an array.
    const json track = {
        {"path", ""}, {"property", "rotation"}, {"keys", {{{"frame", 0}, {"value", 1}, {"spin", 2}}}}};
    // "size" on a sprite shows that known fields are judged by node type, since a plain node and a
    // label may have one. Tracks and keys are counted from 1 in messages, so the first key of the
    // first track is "track 1 ... key 1".
    const Case cases[] = {
        {"unknown top-level field",
         {{"root", json::object()}, {"timelines", 1}},
         "layout: unknown field \"timelines\""},
        {"misspelt node field", {{"root", {{"opacty", 3}}}}, "root node: unknown field \"opacty\""},
        {"size on a sprite",
         {{"root", {{"type", "sprite"}, {"picture", "a.png"}, {"size", {1, 1}}}}},
         "root node: unknown field \"size\""},
        {"unknown key field",
         {{"root", json::object()}, {"timeline", {{"frames", 10}, {"tracks", {track}}}}},
         "timeline track 1 (\"\" rotation): key 1: unknown field \"spin\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError(c.document), "(no error)");
        EXPECT_EQ(readError(c.document, strict()), c.message);
    }
}

// The nodes' files are shown first, in document order, and the timeline's after them. The label
// node names no font, yet its default font is shown, so an asset check also learns of files that
// come from defaults.
TEST(LayoutDocument, EveryNamedFileIsShownToTheAssetCheckWhereItIsNamed) {
    const json source = json::parse(R"({"root": {"children": [
        {"type": "sprite", "name": "s", "picture": "s.png"},
        {"type": "label", "name": "l"},
        {"type": "particle", "name": "p", "file": "fx.plist"}]},
      "timeline": {"frames": 10, "tracks": [{"path": "s", "property": "picture", "keys": [{"frame": 3, "value": "t.png"}]}]}})");
    std::vector<std::string> seen;
    FormatChecks checks;
    // `label` says where the file is named, worded like the start of an error message. The kind is
    // logged as its number, so reordering AssetKind changes the strings expected below.
    checks.asset = [&](AssetKind kind, const std::string& path, const std::string& label) {
        seen.push_back(std::to_string(static_cast<int>(kind)) + " " + path + " at " + label);
    };
    Doc::read(source, checks);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"0 s.png at node \"s\": \"picture\"",
                                        "1 fonts/DejaVuSans.ttf at node \"l\": \"font\"",
                                        "2 fx.plist at node \"p\": \"file\"",
                                        "0 t.png at timeline track 1 (\"s\" picture): key 1: \"value\""}));
    // An asset check refuses a file by throwing. Its FormatError must come out of read() with the
    // text unchanged, with no second label put in front.
    checks.asset = [](AssetKind, const std::string& path, const std::string& label) {
        if (path == "fx.plist") throw FormatError(label + " refused");
    };
    EXPECT_EQ(readError(source, checks), "node \"p\": \"file\" refused");
}

TEST(LayoutDocument, PathsFindTheFirstMatchInDocumentOrder) {
    // Sibling names repeat: "a" is the first one, "a[3]" the tagged one, and "a/b" backtracks to
    // the second "a" because only that one has a child "b".
    const Doc doc = Doc::read(json::parse(R"({"root": {"children": [
        {"name": "a", "children": [{"name": "c"}]},
        {"name": "a", "tag": 3, "children": [{"name": "b"}, {"name": "b", "tag": 9}]}]}})"));
    struct Case {
        const char* path;
        // Child indices from the root's children downwards; nullopt when no node matches. The root
        // itself has no entry in the chain.
        std::optional<std::vector<int>> chain;
    };
    // Each segment matches exactly one level, so "b" and "[9]" find nothing: those nodes are
    // grandchildren of the root. "a/[9]" fails in the first "a", whose one child is "c", and goes
    // on to the second, giving {1, 1}.
    const Case cases[] = {
        {"a", std::vector<int>{0}},
        {"a[3]", std::vector<int>{1}},
        {"a/b", std::vector<int>{1, 0}},
        {"a/b[9]", std::vector<int>{1, 1}},
        {"/a/c", std::vector<int>{0, 0}},
        {"*/b", std::vector<int>{1, 0}},
        {"[9]", std::nullopt},
        {"a/[9]", std::vector<int>{1, 1}},
        {"b", std::nullopt},
        {"a/c/d", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::optional<NodePath> path = NodePath::parse(c.path);
        // The paths here are all well formed, so a nullopt in the table means that find() met no
        // match, not that parsing failed.
        ASSERT_TRUE(path);
        EXPECT_EQ(doc.find(*path), c.chain);
    }
}

}  // namespace
}  // namespace engine
