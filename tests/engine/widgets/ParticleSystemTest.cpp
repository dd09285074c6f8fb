/*
 * Feeds small property lists, built as strings, to the particle system and checks what is read
 * from them, how particles are born and die frame by frame, and what gets drawn. Little helpers
 * compose the XML, and one of them gives a ready-made finite burst. The tests of behaviour load a
 * system, add it to the scene and step frames or capture a picture, while the tests of parsing
 * look at the returned pointer, the configuration or the error output. Rejected input is expected
 * to give a null pointer and a single line on stderr.
 */
#include "engine/scene/ParticleSystem.h"

#include <algorithm>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "engine/base/Random.h"
#include "engine/scene/Scene.h"
#include "tests/engine/widgets/TestPictures.h"
#include "tests/support/TestApp.h"

namespace {

using engine::ParticleSystem;

// A property list with the given <key>value pairs, values already in their XML element.
std::string plist(const std::string& entries) {
    // The text must end in the 8 characters of the closing plist tag: a case below cuts off
    // exactly that many to lose it.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + entries +
           "</dict></plist>";
}

// Nothing is escaped, so a name or value with a bare ampersand or angle bracket would change the
// XML itself.
std::string key(const std::string& name, const std::string& value) {
    return "<key>" + name + "</key>" + value;
}
// std::to_string writes six decimals, so 0.1 becomes 0.100000 and anything finer is lost.
std::string real(double v) { return "<real>" + std::to_string(v) + "</real>"; }

// A burst: ten particles of half a second over the first tenth of a second, plain squares.
std::string burst() {
    // 100 a second for 0.1 seconds makes 10 particles, just the maximum, so the cap never holds
    // back the emission.
    return plist(key("duration", real(0.1)) + key("maxParticles", "<integer>10</integer>") +
                 key("emissionRate", real(100)) + key("life", real(0.5)) + key("speed", real(20)) +
                 key("angleVariance", real(180)) + key("startSize", real(4)) +
                 key("textureFileName", "<string></string>"));
}

TEST(ParticleSystem, AFiniteSystemLeavesItsParentAfterItsLastParticle) {
    kivo::test::TestApp test;
    auto system = ParticleSystem::createFromMemory(burst());
    ASSERT_NE(system, nullptr);
    // The list does not ask for this: a finite duration turns it on.
    EXPECT_TRUE(system->isAutoRemoveOnFinish());
    std::weak_ptr<ParticleSystem> watch = system;
    test.scene()->addChild(system);
    // Leaves the scene as the only owner, so the weak pointer expires as soon as the system
    // removes itself.
    system.reset();

    // Six frames, the whole emission time: the system is no longer active, but its ten particles
    // are still alive.
    test.advance(0.1);
    ASSERT_FALSE(watch.expired());
    EXPECT_FALSE(watch.lock()->isActive());
    EXPECT_EQ(watch.lock()->getParticleCount(), 10u);
    // The last particle was born in the sixth frame and lives 30 frames.
    test.frames(28);
    // This is frame 6 + 28 = 34, two short of the last particle's end.
    ASSERT_FALSE(watch.expired());
    EXPECT_GT(watch.lock()->getParticleCount(), 0u);
    test.frames(2);
    // Frame 36 is 6 + 30, the end of the last particle. The system goes with it, with no further
    // frame needed.
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(test.scene()->getChildrenCount(), 0u);
}

TEST(ParticleSystem, AnEndlessSystemKeepsItsParticlesUpToTheMaximum) {
    kivo::test::TestApp test;
    auto system = ParticleSystem::createFromMemory(
        plist(key("maxParticles", "<integer>20</integer>") + key("emissionRate", real(1000)) +
              key("life", real(0.2)) + key("textureFileName", "<string></string>")));
    ASSERT_NE(system, nullptr);
    // No duration was given, so the system is endless and must not remove itself.
    EXPECT_FALSE(system->isAutoRemoveOnFinish());
    test.scene()->addChild(system);
    size_t most = 0;
    for (int frame = 0; frame < 120; ++frame) {
        test.frames(1);
        // Must hold on every frame: when a batch dies together, new particles have to fill the gap
        // before the frame ends.
        ASSERT_GT(system->getParticleCount(), 0u);
        most = std::max(most, system->getParticleCount());
    }
    // The rate asks for 1000 * 0.2 = 200 living particles, so the cap of 20 is what limits them.
    // Equality shows that it is reached and not exceeded.
    EXPECT_EQ(most, 20u);
    EXPECT_TRUE(system->isActive());
    EXPECT_EQ(system->getParent(), test.scene());

    // Stopped, it dies out but stays; reset, it starts again.
    system->stopSystem();
    // Longer than the life of 0.2 seconds, so particles born just before the stop are gone as
    // well.
    test.advance(0.3);
    EXPECT_EQ(system->getParticleCount(), 0u);
    EXPECT_EQ(system->getParent(), test.scene());
    system->resetSystem();
    test.frames(1);
    EXPECT_TRUE(system->isActive());
    EXPECT_GT(system->getParticleCount(), 0u);
}

TEST(ParticleSystem, BadPropertyListsGiveNoSystemAndOneLine) {
    const std::string good = burst();
    // Added to cases whose fault lies elsewhere, so that a missing texture key is not what gets
    // them rejected.
    const std::string texture = key("textureFileName", "<string></string>");
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not XML", "particles, please"},
        {"truncated", good.substr(0, good.size() / 2)},
        {"cut before the end tag", good.substr(0, good.size() - 8)},
        {"not a plist", "<dict><key>life</key><real>1</real></dict>"},
        {"no dict", "<plist><array/></plist>"},
        {"missing maxParticles", plist(key("life", real(1)) + texture)},
        {"missing life", plist(key("maxParticles", "<integer>5</integer>") + texture)},
        {"missing texture", plist(key("maxParticles", "<integer>5</integer>") + key("life", real(1)))},
        {"negative maxParticles",
         plist(key("maxParticles", "<integer>-5</integer>") + key("life", real(1)) + texture)},
        {"fractional maxParticles", plist(key("maxParticles", real(2.5)) + key("life", real(1)) + texture)},
        {"huge maxParticles",
         plist(key("maxParticles", "<integer>99999999</integer>") + key("life", real(1)) + texture)},
        {"negative rate", plist(key("maxParticles", "<integer>5</integer>") + key("life", real(1)) +
                                key("emissionRate", real(-3)) + texture)},
        {"negative life",
         plist(key("maxParticles", "<integer>5</integer>") + key("life", real(-1)) + texture)},
        {"bad duration", plist(key("maxParticles", "<integer>5</integer>") + key("life", real(1)) +
                               key("duration", real(-2)) + texture)},
        {"text for a number",
         plist(key("maxParticles", "<string>many</string>") + key("life", real(1)) + texture)},
        {"garbage number",
         plist(key("maxParticles", "<integer>5x</integer>") + key("life", real(1)) + texture)},
        {"key without value",
         plist(key("maxParticles", "<integer>5</integer>") + "<key>life</key>" + texture)},
        {"value without key", plist("<real>1</real>" + texture)},
    };
    kivo::test::TestApp test;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Captured anew for each case, so the line count belongs to that case alone.
        testing::internal::CaptureStderr();
        auto system = ParticleSystem::createFromMemory(c.bytes);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(system, nullptr);
        // Exactly one line: a failure must not be silent, nor be reported again by an outer step.
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    // A missing file is one line as well.
    testing::internal::CaptureStderr();
    EXPECT_EQ(ParticleSystem::create("particle/none.plist"), nullptr);
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(ParticleSystem, ReadsAFileWithItsTextureBesideIt) {
    kivo::test::TestApp test;
    const std::string& dir = test.writableDir();
    kivo::test::writePicture(dir, "dot.png", 8, 8, {255, 255, 255, 255});
    {
        // The inner block destroys the stream at its end, so the file is flushed and closed before
        // create reads it.
        std::ofstream out(dir + "/spark.plist");
        out << plist(key("maxParticles", "<integer>3</integer>") + key("life", real(1)) +
                     key("startColorRed", real(0.5)) + key("blendAdditive", "<true/>") +
                     key("textureFileName", "<string>dot.png</string>"));
    }
    auto system = ParticleSystem::create(dir + "/spark.plist");
    ASSERT_NE(system, nullptr);
    // The list names just dot.png, so the texture is found through the folder of the property
    // list.
    ASSERT_NE(system->getTexture(), nullptr);
    EXPECT_EQ(system->getBlendMode(), engine::BlendMode::Additive);
    const ParticleSystem::Config& c = system->getConfig();
    // Here 3 / 1 = 3 particles a second, which keeps the system full without going over its
    // maximum.
    EXPECT_EQ(c.emissionRate, 3.0f);  // maxParticles / life when not given
    EXPECT_EQ(c.duration, -1.0f);
    // 0.5 has an exact binary form, so the trip through text to float allows a plain equality
    // check.
    EXPECT_EQ(c.startColor.r, 0.5f);
    EXPECT_EQ(c.endColor.r, 0.5f);  // the end colour follows the start colour
}

TEST(ParticleSystem, FreeParticlesStayWhereTheyWereEmittedRelativeOnesFollow) {
    // One still, long-lived red square of 10 units, emitted at (50, 50); then the system moves to (150, 50).
    const std::string still =
        plist(key("maxParticles", "<integer>1</integer>") + key("emissionRate", real(60)) +
              key("life", real(10)) + key("startSize", real(10)) + key("startColorGreen", real(0)) +
              key("startColorBlue", real(0)) + key("textureFileName", "<string></string>"));
    struct Case {
        const char* name;
        ParticleSystem::PositionType type;
        // Red pixels expected in columns 40 to 60 of the middle row, around the place of emission.
        int redAtStart;
        // The same for columns 140 to 160, around the place the system moves to.
        int redAtEnd;
    };
    const Case cases[] = {
        {"free", ParticleSystem::PositionType::Free, 10, 0},
        {"relative", ParticleSystem::PositionType::Relative, 0, 10},
    };
    const engine::Color4B red{255, 0, 0, 255};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kivo::test::TestApp test({200, 100});
        auto system = ParticleSystem::createFromMemory(still);
        ASSERT_NE(system, nullptr);
        system->setPositionType(c.type);
        system->setPosition(50, 50);
        test.scene()->addChild(system);
        // At 60 particles a second, one frame of a sixtieth gives exactly one particle, born while
        // the system is still at x 50.
        test.frames(1);
        ASSERT_EQ(system->getParticleCount(), 1u);
        // With a maximum of 1 and a life of 10 seconds, no second particle can be born here and
        // blur the result.
        system->setPosition(150, 50);
        engine::Image shot = test.capture();
        // The square covers x 45 to 55, hence 10 pixels; the tolerance of 1 allows for how its
        // edges fall on the pixel grid.
        EXPECT_NEAR(kivo::test::countInRow(shot, 50, 40, 60, red), c.redAtStart, 1);
        EXPECT_NEAR(kivo::test::countInRow(shot, 50, 140, 160, red), c.redAtEnd, 1);
    }
}

TEST(ParticleSystem, TheSameSeedGivesTheSamePicture) {
    auto run = [] {
        kivo::test::TestApp test({100, 100});
        // Seeded before the system exists, so every random draw it makes comes from the same
        // sequence in both runs.
        test.app().random().setSeed(7);
        auto system = ParticleSystem::createFromMemory(burst());
        system->setPosition(50, 50);
        test.scene()->addChild(system);
        // Twelve frames: emission ended after six and the particles live for 30, so all ten are
        // still there to compare.
        test.advance(0.2);
        return test.capture();
    };
    engine::Image first = run();
    engine::Image second = run();
    // No tolerance: with an angle variance of 180 the particles spread in all directions, so a
    // different sequence of draws would move them.
    EXPECT_EQ(kivo::test::TestApp::comparePictures(first, second).differing, 0u);
}

TEST(ParticleSystem, ReadsColourVariancesUnderTheDocumentedKeys) {
    kivo::test::TestApp test;
    auto system = ParticleSystem::createFromMemory(
        plist(key("maxParticles", "<integer>1</integer>") + key("life", real(1)) +
              key("startColorRedVariance", real(0.25)) + key("startColorAlphaVariance", real(0.5)) +
              key("endColorGreenVariance", real(0.75)) + key("textureFileName", "<string></string>")));
    ASSERT_NE(system, nullptr);
    const ParticleSystem::Config& c = system->getConfig();
    // The three values differ, so a key stored in the wrong channel or the wrong colour would
    // show.
    EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.25f);
    EXPECT_FLOAT_EQ(c.startColorVariance.a, 0.5f);
    EXPECT_FLOAT_EQ(c.endColorVariance.g, 0.75f);
    // A channel whose variance is not given stays at zero and does not pick up the start colour's
    // variance of 0.25.
    EXPECT_FLOAT_EQ(c.endColorVariance.r, 0.0f);
}

}  // namespace
