/*
 * Runs the compiled skeletons through the same steps as the game: load a skeleton and its atlas
 * into a new factory, build its armatures, then play their animations in the test scene. Loading
 * must log nothing, and a slot without a texture counts as an error.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/bones/ArmatureDisplay.h"
#include "engine/bones/BonesFactory.h"
#include "engine/format/SkeletonData.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/layout/LoaderTestSupport.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

// Every skeleton the asset compiler writes loads with its atlas, builds each armature with its
// slots cut from the atlas, and plays each animation once through.
TEST(CompiledBonesTest, EveryCompiledSkeletonBuildsAndPlays) {
    kivo::test::TestApp test;
    const std::string ending = "_ske.json";
    std::vector<std::string> skeletons = kivo::test::compiledFiles(ending);
    // With an empty list the loop below would pass without testing anything.
    ASSERT_FALSE(skeletons.empty()) << "no compiled skeletons under " << KIVO_TEST_ASSETS;
    for (const std::string& skeleton : skeletons) {
        SCOPED_TRACE(skeleton);
        // Swaps the ending to get the atlas that belongs to the skeleton: drip_ske.json leads to
        // drip_tex.json.
        std::string atlas = skeleton.substr(0, skeleton.size() - ending.size()) + "_tex.json";
        BonesFactory factory;
        std::string log = kivo::test::stderrOf([&] {
            EXPECT_TRUE(factory.parseSkeletonData(skeleton));
            EXPECT_TRUE(factory.parseTextureAtlasData(atlas));
        });
        EXPECT_EQ(kivo::test::loggedLines(log), 0) << log;
        for (const std::string& armature : factory.armatureNames()) {
            SCOPED_TRACE(armature);
            std::shared_ptr<ArmatureDisplay> display = factory.buildArmatureDisplay(armature);
            ASSERT_TRUE(display);
            for (const auto& slot : display->getArmatureData().slots) {
                ASSERT_TRUE(display->getSlot(slot.name));
                EXPECT_TRUE(display->getSlot(slot.name)->getTexture()) << slot.name;
            }
            test.scene()->addChild(display);
            for (const std::string& animation : factory.animationNames(armature)) {
                SCOPED_TRACE(animation);
                ASSERT_TRUE(display->getAnimation().play(animation, 1));
                const AnimationData* data = display->getArmatureData().findAnimation(animation);
                // The play count of 1 overrides the count in the file, so stepping exactly the
                // animation's own length must complete it. The lookup is used unchecked because
                // play has just accepted the same name.
                test.frames(data->frames);
                EXPECT_TRUE(display->getAnimation().isCompleted());
            }
            // Removed from the scene so that later armatures are stepped without it.
            display->removeFromParent();
        }
    }
}

}  // namespace
}  // namespace engine
