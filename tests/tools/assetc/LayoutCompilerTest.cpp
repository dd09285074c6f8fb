/*
 * Checks the compiling of layout sources: the list of files a layout refers to, the defaults put
 * into the compiled document, and the exact message for a broken layout. Sources are parsed from
 * JSON text and given to a LayoutCompiler made with the output name, and the result holds both the
 * document and its references. The compiler only gathers references here, and no file has to exist
 * for these tests; whether they exist is the concern of the asset compiler's own tests.
 */
#include "tools/assetc/LayoutCompiler.h"

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace assetc {
namespace {

using kivo::test::formatErrorText;

using nlohmann::json;

// Parses and compiles a source and returns the text of the error. The name "t.csb" appears in none
// of the expected messages, which locate the fault by node or track instead.
std::string compileError(const std::string& source) {
    return formatErrorText([&] { LayoutCompiler("t.csb").compile(json::parse(source)); });
}

TEST(LayoutCompiler, EveryNamedFileIsAReferenceOnce) {
    // "a/b.png" is used by two sprites, and "bar.jpg" by the progress bar and again by the second
    // key of the track. Both must be listed once. "bar2.png" appears only as a key value, so it is
    // found only if the timeline is searched as well as the tree.
    const char* source = R"({
      "root": {"children": [
          {"type": "sprite", "name": "s", "picture": "a/b.png"},
          {"type": "label", "name": "l", "font": "fonts/DejaVuSans-Bold.ttf"},
          {"type": "progressbar", "name": "p", "picture": "bar.jpg"},
          {"type": "particle", "name": "fx", "file": "fx/a.plist"},
          {"type": "sprite", "name": "again", "picture": "a/b.png"}]},
      "timeline": {"frames": 60, "tracks": [
        {"path": "p", "property": "picture", "keys": [{"frame": 0, "value": "bar2.png"}, {"frame": 9, "value": "bar.jpg"}]}]}
    })";
    CompiledLayout layout = LayoutCompiler("ui/t.csb").compile(json::parse(source));
    std::vector<std::string> refs;
    for (const Reference& ref : layout.references) {
        // The context names the layout that needs the file, so that an error about a missing file
        // can say who asked for it.
        EXPECT_EQ(ref.context, "layout ui/t.csb");
        // Joining the kind and the path lets one comparison check both, along with the order: the
        // files of the tree first, then the new ones of the timeline.
        refs.push_back(ref.what + ":" + ref.path);
    }
    EXPECT_EQ(refs,
              (std::vector<std::string>{"picture:a/b.png", "font:fonts/DejaVuSans-Bold.ttf",
                                        "picture:bar.jpg", "particle file:fx/a.plist", "picture:bar2.png"}));
    // Writing the compiled document to the output format and reading it back must lose nothing.
    EXPECT_EQ(LayoutCompiler::fromCsb(LayoutCompiler::toCsb(layout.document)), layout.document);
}

TEST(LayoutCompiler, NoTimelineGivesAnEmptyOneAndLabelsGetTheDefaultFont) {
    CompiledLayout layout =
        LayoutCompiler("t.csb").compile(json::parse(R"({"root": {"children": [{"type": "label"}]}})"));
    // A layout without a timeline still gets one, of 0 frames and without tracks, so readers of
    // the document find the same fields either way.
    EXPECT_EQ(layout.document["timeline"], json({{"frames", 0}, {"loop", false}, {"tracks", json::array()}}));
    // The default font is written into the document and listed as a reference too, so a label that
    // names no font still has its font checked like a named one.
    EXPECT_EQ(layout.document["root"]["children"][0]["font"], "fonts/DejaVuSans.ttf");
    // ASSERT stops the test here when the list is empty, as the next line reads its first element.
    ASSERT_EQ(layout.references.size(), 1u);
    EXPECT_EQ(layout.references[0].path, "fonts/DejaVuSans.ttf");
}

TEST(LayoutCompiler, BrokenLayoutsAreRejectedWithExactMessages) {
    struct Case {
        const char* name;
        const char* source;
        const char* message;
    };
    // Gives the tracks below three nodes to aim at: the sprite "a", the plain node "g" and its
    // child "g/b". The text has no outer braces, because withTimeline adds them together with the
    // timeline.
    const std::string tree = R"("root": {"children": [{"name": "a", "type": "sprite", "picture": "a.png"},
                                                      {"name": "g", "children": [{"name": "b"}]}]})";
    // The results are kept in named strings because Case holds bare pointers: c_str() of a
    // temporary would dangle before the loop reads it.
    auto withTimeline = [&](const std::string& timeline) {
        return "{" + tree + ", \"timeline\": " + timeline + "}";
    };
    // "g" exists but has no child "c", so the whole path has to be followed, not just its first
    // part.
    const std::string badPath =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g/c", "property": "opacity",
        "keys": [{"frame": 0, "value": 1}]}]})");
    // With 90 frames the allowed range is 0..90, both ends included, so 95 is out.
    const std::string lateKey = withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "opacity",
        "keys": [{"frame": 0, "value": 1}, {"frame": 95, "value": 2}]}]})");
    // Two keys on frame 10: frames must rise strictly, so an equal frame is refused as well as a
    // smaller one.
    const std::string sameFrame =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "opacity",
        "keys": [{"frame": 10, "value": 1}, {"frame": 10, "value": 2}]}]})");
    const std::string badEase =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "rotation",
        "keys": [{"frame": 0, "value": 1, "ease": "bounce"}]}]})");
    // There is nothing between visible and hidden to ease through, so even the plain "linear" is
    // refused and only "step" fits.
    const std::string easedVisible =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g/b", "property": "visible",
        "keys": [{"frame": 0, "value": false, "ease": "linear"}]}]})");
    // "g" has no "type" and so counts as a plain "node", which has no picture to change.
    const std::string pictureOnNode =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "g", "property": "picture",
        "keys": [{"frame": 0, "value": "x.png"}]}]})");
    // The keys lie on different frames, 0 and 5, but a clash is judged by node and property alone.
    // The later track gets the error, and the message points back to the earlier one.
    const std::string twice = withTimeline(R"({"frames": 90, "tracks": [
        {"path": "a", "property": "scale", "keys": [{"frame": 0, "value": 1}]},
        {"path": "a", "property": "scale", "keys": [{"frame": 5, "value": 2}]}]})");
    // A position needs two numbers, so the lone 3 is refused.
    const std::string badValue =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "position",
        "keys": [{"frame": 0, "value": 3}]}]})");
    const std::string noKeys = withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "position",
        "keys": []}]})");
    const std::string badProperty =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a", "property": "skew",
        "keys": [{"frame": 0, "value": 3}]}]})");
    // The length is required even when there are no tracks to play.
    const std::string noFrames = withTimeline(R"({"tracks": []})");
    // The tag is larger than a 32-bit int can hold. The path is refused as malformed, before a
    // search for the node could report it as merely absent.
    const std::string hugeTag =
        withTimeline(R"({"frames": 90, "tracks": [{"path": "a[99999999999]", "property": "rotation",
        "keys": [{"frame": 0, "value": 1}]}]})");
    // The messages name the place in a fixed way: "root node" for the root, the path from the root
    // for nested nodes, such as "g/b", and "(child 1)" for a node without a name. Children,
    // tracks, keys and colour channels count from 1, so for the colour [0, 256, 0] the text
    // "channel 2 256" means the second channel with the value 256. Unknown fields are errors,
    // which catches misspellings such as "timelines" as well as fields that belong to another node
    // type.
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
        // The cases share one check, so the name is needed to tell which of them failed.
        SCOPED_TRACE(c.name);
        // The full text is compared, so any change to the wording of a message has to be made in
        // this table too.
        EXPECT_EQ(compileError(c.source), c.message);
    }
}

}  // namespace
}  // namespace assetc
