/*
 * Runs the asset compiler end to end on a small temporary source tree and checks which sources it
 * rebuilds, which outputs are left on disk and the exact text of its errors. A test starts from
 * the tree that SetUp writes, edits it and calls run() again. What one run leaves in the output
 * folder is the starting state of the next, so the order of edits and runs inside a test matters.
 * The last test starts the built program through the shell instead, to check its exit codes and
 * its log.
 */
#include "tools/assetc/AssetCompiler.h"

#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/tools/assetc/TempTree.h"
#include "tools/assetc/FileIo.h"

namespace assetc {
namespace {

using Keys = std::set<std::string>;

// A small source tree with one source of each kind that refers to the others: a layout naming a
// picture directly and one through the "common" search path, a particle whose texture sits beside it.
class AssetCompilerTest : public ::testing::Test {
protected:
    // README.md lies outside the source folders, so it must be neither built nor reported.
    // "dot.png" in the layout is found only because run() passes "common" as a search path:
    // pictures/common/dot.json is written out as common/dot.png.
    void SetUp() override {
        m_tree.write("pictures/common/dot.json", R"({"size": [8, 8], "background": "#ff0000"})");
        m_tree.write("pictures/ui/panel.json", R"({"size": [16, 16], "background": "#00ff00"})");
        m_tree.write("pictures/fx/glow.json", R"({"size": [4, 4], "background": "#ffffff"})");
        // The comment inside this JSON is deliberate: a build without errors shows that layout
        // sources may hold one. The tag 3 on "dot" is what the contract test later matches with
        // "dot [3]".
        m_tree.write("layouts/ui/panel.json", R"({"root": {"children": [  // sources may carry comments
            {"type": "sprite", "name": "panel", "picture": "ui/panel.png"},
            {"type": "sprite", "name": "dot", "tag": 3, "picture": "dot.png"}]}})");
        m_tree.write("sounds/ui/click.json", R"({"events": [{"note": "C5", "duration": 0.05}]})");
        // The texture is named without a folder. It resolves to fx/glow.png, the output of
        // pictures/fx/glow.json, next to the particle's own output fx/glow.plist.
        m_tree.write("particles/fx/glow.plist", R"(<plist><dict><key>maxParticles</key><integer>5</integer>
            <key>life</key><real>1</real><key>textureFileName</key><string>glow.png</string></dict></plist>)");
        m_tree.write("README.md", "not a source");
    }

    // Makes a new compiler for each run, so a later run can know about an earlier one only through
    // what is on disk. That is what the incremental tests rely on.
    AssetCompiler::Report run() {
        AssetCompiler::Options options;
        options.srcDir = m_tree.src();
        options.outDir = m_tree.out();
        options.searchPaths = {"common"};
        // Both streams are emptied first so that they hold the text of this run alone; otherwise
        // the check for no progress on a second run would still see the lines of the first.
        m_progress.str("");
        m_errors.str("");
        return AssetCompiler(options, m_progress, m_errors).run();
    }

    // A set drops the order of building, so tests that compare keys don't depend on it. Order is
    // checked through the progress text.
    static Keys keys(const AssetCompiler::Report& report) {
        return Keys(report.built.begin(), report.built.end());
    }
    // The path as error messages spell it. The normalising works on the text alone, so it also
    // serves for sources that do not exist.
    std::string src(const std::string& rel) const { return (m_tree.src() / rel).lexically_normal().string(); }

    TempTree m_tree;
    std::ostringstream m_progress;
    std::ostringstream m_errors;
};

// Two fonts, three pictures, a layout, a sound and a particle make eight, the total shown in
// "[8/8]". SetUp does not write the fonts, yet they count as sources here.
const Keys kAll = {"fonts/DejaVuSans.ttf",   "fonts/DejaVuSans-Bold.ttf", "pictures/common/dot.json",
                   "pictures/ui/panel.json", "pictures/fx/glow.json",     "layouts/ui/panel.json",
                   "sounds/ui/click.json",   "particles/fx/glow.plist"};

TEST_F(AssetCompilerTest, BuildsEverythingOnceThenOnlyWhatChanged) {
    AssetCompiler::Report first = run();
    EXPECT_TRUE(first.ok()) << m_errors.str();
    EXPECT_EQ(keys(first), kAll);
    for (const char* output : {"common/dot.png", "ui/panel.png", "fx/glow.png", "ui/panel.csb",
                               "ui/click.mp3", "fx/glow.plist", "fonts/DejaVuSans.ttf"}) {
        EXPECT_TRUE(m_tree.hasOutput(output)) << output;
    }
    // Pins both ends of the build order: the bold font first and the layout, which needs pictures,
    // last. The steps between are left open.
    EXPECT_NE(m_progress.str().find("[1/8] fonts/DejaVuSans-Bold.ttf\n"), std::string::npos)
        << m_progress.str();
    EXPECT_NE(m_progress.str().find("[8/8] layouts/ui/panel.json\n"), std::string::npos) << m_progress.str();

    AssetCompiler::Report second = run();
    EXPECT_TRUE(second.ok()) << m_errors.str();
    EXPECT_EQ(keys(second), Keys{});
    EXPECT_EQ(m_progress.str(), "");

    // Only the width changes, from 16 to 20. The layout naming this picture is not rebuilt, and
    // the progress total counts just the sources due in this run, hence "[1/1]".
    m_tree.write("pictures/ui/panel.json", R"({"size": [20, 16], "background": "#00ff00"})");
    EXPECT_EQ(keys(run()), Keys{"pictures/ui/panel.json"});
    EXPECT_EQ(m_progress.str(), "[1/1] pictures/ui/panel.json\n");

    std::filesystem::remove(m_tree.out() / "ui/click.mp3");
    EXPECT_EQ(keys(run()), Keys{"sounds/ui/click.json"}) << "a missing output is rebuilt";

    // A lone brace is not valid JSON, so the record of earlier builds cannot be read, and all
    // eight sources are built again although their outputs are present.
    FileIo::writeFileAtomic(m_tree.out() / ".assetc-manifest.json", Bytes{'{'});
    EXPECT_EQ(keys(run()), kAll) << "a damaged manifest rebuilds everything";
}

TEST_F(AssetCompilerTest, RemovedSourcesTakeTheirOutputsAndFailTheirUsers) {
    ASSERT_TRUE(run().ok()) << m_errors.str();
    m_tree.remove("pictures/common/dot.json");
    AssetCompiler::Report report = run();
    // Nothing is built, yet the run reports an error: references are checked even for a layout
    // that is up to date. Otherwise a deleted picture would go unnoticed until the layout was next
    // edited.
    EXPECT_EQ(keys(report), Keys{}) << "the layout itself did not change";
    EXPECT_FALSE(m_tree.hasOutput("common/dot.png"));
    EXPECT_EQ(report.errors,
              std::vector<std::string>{src("layouts/ui/panel.json") +
                                       ": layout ui/panel.csb: picture \"dot.png\" does not exist"});
    EXPECT_EQ(m_errors.str(), "assetc: error: " + report.errors[0] + "\n");

    // Putting the picture back is enough to clear the error, with no edit to the layout.
    m_tree.write("pictures/common/dot.json", R"({"size": [8, 8]})");
    EXPECT_TRUE(run().ok()) << m_errors.str();
}

// The series bounds are inclusive: 1 to 3 writes icon_1, icon_2 and icon_3. Cutting it to 2 must
// delete icon_3.png, though its source still exists.
TEST_F(AssetCompilerTest, AShorterSeriesRemovesTheLastPictures) {
    m_tree.write("pictures/list/icon.json",
                 R"({"size": [2, 2], "series": {"from": 1, "to": 3, "name": "list/icon_{n}.png"}})");
    ASSERT_TRUE(run().ok()) << m_errors.str();
    EXPECT_TRUE(m_tree.hasOutput("list/icon_3.png"));
    m_tree.write("pictures/list/icon.json",
                 R"({"size": [2, 2], "series": {"from": 1, "to": 2, "name": "list/icon_{n}.png"}})");
    ASSERT_TRUE(run().ok()) << m_errors.str();
    EXPECT_TRUE(m_tree.hasOutput("list/icon_2.png"));
    EXPECT_FALSE(m_tree.hasOutput("list/icon_3.png"));
}

TEST_F(AssetCompilerTest, EveryProblemIsReportedWithItsFileAndTheRestStillBuilds) {
    m_tree.write("layouts/broken.json", R"({"root": })");
    m_tree.write("pictures/notes.txt", "x");
    // This file would also claim the output ui/panel.png, like panel.json beside it, but the only
    // error expected for it is that its content is not a PNG.
    m_tree.write("pictures/ui/panel.png", "not really a png");
    m_tree.write("particles/fx/lost.plist", R"(<plist><dict><key>maxParticles</key><integer>5</integer>
        <key>life</key><real>1</real><key>textureFileName</key><string>nowhere.png</string></dict></plist>)");
    m_tree.write("bones/solo_ske.json", R"({"armatures": []})");
    AssetCompiler::Report report = run();
    // The comparison includes the order: pictures, bones, layouts, then particles, not the order
    // of writing above. Column 10 is the closing brace in {"root": }, counted from 1.
    const std::vector<std::string> expected = {
        src("pictures/notes.txt") + ": a picture source must be a .json recipe or a .png or .jpg file",
        src("pictures/ui/panel.png") + ": not a PNG file",
        src("bones/solo_ske.json") + ": no atlas \"solo_tex.json\" beside this skeleton",
        src("layouts/broken.json") +
            ": invalid JSON: line 1, column 10: syntax error while parsing value - unexpected '}'; expected "
            "'[', "
            "'{', or a literal",
        src("particles/fx/lost.plist") + ": texture \"nowhere.png\" does not exist",
    };
    EXPECT_EQ(report.errors, expected);
    EXPECT_TRUE(m_tree.hasOutput("ui/panel.csb")) << "the good sources are still built";
    EXPECT_TRUE(m_tree.hasOutput("ui/click.mp3"));
}

TEST_F(AssetCompilerTest, TwoSourcesWritingOneFileAreBothReported) {
    // The "name" field replaces the output name taken from the source path, so extra.json writes
    // ui/panel.png as well. One error covers the clash: it is filed under panel.json and names
    // extra.json in its text.
    m_tree.write("pictures/ui/extra.json", R"({"size": [2, 2], "name": "ui/panel.png"})");
    AssetCompiler::Report report = run();
    EXPECT_EQ(report.errors,
              std::vector<std::string>{src("pictures/ui/panel.json") +
                                       ": writes \"ui/panel.png\", which pictures/ui/extra.json writes too"});
    m_tree.remove("pictures/ui/extra.json");
    AssetCompiler::Report fixed = run();
    EXPECT_TRUE(fixed.ok()) << m_errors.str();
    EXPECT_EQ(keys(fixed), Keys{"pictures/ui/panel.json"})
        << "the survivor is rebuilt, its file may be the other's";
}

TEST_F(AssetCompilerTest, ContractsNameMissingNodesAndMismatchedPairs) {
    m_tree.write("pictures/common/dot2.json", R"({"size": [8, 9]})");
    m_tree.write("layouts/bad.json", R"({"root": {"opacity": -1}})");
    m_tree.write("contracts/ui.txt",
                 "# the panel screen\n"
                 "layout ui/panel.csb\n"
                 "panel\n"
                 "dot [3]\n"
                 "dot[3]\n"
                 "dot [4]\n"
                 "panel/shine\n"
                 "\n"
                 "pair dot.png common/dot.png\n"
                 "pair dot.png dot2.png\n"
                 "pair dot.png gone.png\n"
                 "layout nowhere.csb\n"
                 "anything\n"
                 "layout bad.csb\n"
                 "anything\n");
    m_tree.write("contracts/loose.txt", "girl/face\n");
    AssetCompiler::Report report = run();
    const std::string ui = src("contracts/ui.txt");
    const std::vector<std::string> expected = {
        src("layouts/bad.json") + ": root node: \"opacity\" -1 must be 0..255",
        src("contracts/loose.txt") + ":1: node path before any \"layout\" line",
        ui + ":6: layout ui/panel.csb: missing node \"dot\" (tag 4)",
        ui + ":7: layout ui/panel.csb: missing node \"panel/shine\"",
        ui + ":10: pair dot.png dot2.png: sizes differ (8x8 vs 8x9)",
        ui + ":11: pair dot.png gone.png: picture \"gone.png\" does not exist",
        ui + ":12: layout nowhere.csb: does not exist",
    };
    EXPECT_EQ(report.errors, expected);
}

// Runs the program in a shell with its output and errors both going to `log`, which is overwritten
// each time. Returns the exit code, or -1 when the program did not exit normally, a value that
// matches none of the expected codes.
int runProgram(const std::string& args, const std::filesystem::path& log) {
    std::string command = std::string(ASSETC_PROGRAM) + " " + args + " >" + log.string() + " 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Three exit codes are told apart: 0 for a good build, 1 when a source has an error and 2 for bad
// arguments.
TEST_F(AssetCompilerTest, ProgramExitsNonZeroOnAnyProblem) {
    std::filesystem::path log = m_tree.root() / "log.txt";
    std::string args =
        "--src " + m_tree.src().string() + " --out " + m_tree.out().string() + " --search-path common";
    EXPECT_EQ(runProgram(args, log), 0) << FileIo::readText(log);
    EXPECT_NE(FileIo::readText(log).find("[8/8] layouts/ui/panel.json"), std::string::npos);

    m_tree.write("sounds/ui/click.json", R"({"events": [{"note": "C5"}]})");
    EXPECT_EQ(runProgram(args, log), 1);
    // The whole log is compared, so the order is fixed too: the progress line comes before the
    // error of that source, and the count of errors comes last.
    EXPECT_EQ(FileIo::readText(log),
              "[1/1] sounds/ui/click.json\nassetc: error: " + src("sounds/ui/click.json") +
                  ": event 1: missing \"duration\"\nassetc: 1 error\n");

    // The arguments lack --out.
    EXPECT_EQ(runProgram("--src " + m_tree.src().string(), log), 2) << "usage error";
}

}  // namespace
}  // namespace assetc
