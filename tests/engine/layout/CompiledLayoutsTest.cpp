#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/action/ActionManager.h"
#include "engine/app/App.h"
#include "engine/layout/LayoutFile.h"
#include "engine/layout/LayoutReader.h"
#include "engine/layout/Timeline.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "tests/engine/layout/LoaderTestSupport.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

// What the asset compiler writes, the reader takes whole: every layout builds without a word on
// stderr, and its timeline plays through.
TEST(CompiledLayoutsTest, EveryCompiledLayoutBuildsAndPlays) {
    kivo::test::TestApp test;
    std::vector<std::string> layouts = kivo::test::compiledFiles(".csb");
    ASSERT_FALSE(layouts.empty()) << "no compiled layouts under " << KIVO_TEST_ASSETS;
    for (const std::string& file : layouts) {
        SCOPED_TRACE(file);
        std::shared_ptr<Node> root;
        std::shared_ptr<Timeline> timeline;
        std::string log = kivo::test::stderrOf([&] {
            root = LayoutReader::createNode(file);
            std::optional<LayoutDocument> doc = LayoutFile::load(file);
            if (doc && doc->timeline.frames > 0) timeline = Timeline::createFromDocument(*doc, file);
        });
        ASSERT_TRUE(root);
        EXPECT_EQ(kivo::test::loggedLines(log), 0) << log;
        test.scene()->addChild(root);
        if (timeline) {
            timeline->gotoFrameAndPlay(0, false);
            root->runAction(timeline);
            // Stepped without drawing: the layouts are large and only the timeline is under test.
            for (int i = 0; i < timeline->getDuration(); ++i) test.app().actionManager().update(1.0f / 60.0f);
            EXPECT_EQ(timeline->getCurrentFrame(), timeline->getDuration());
            EXPECT_FALSE(timeline->isPlaying());
        }
        root->removeFromParent();
    }
}

}  // namespace
}  // namespace engine
