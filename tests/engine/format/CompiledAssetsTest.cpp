/*
 * Checks the asset compiler's output against the document readers of the format code. Files are
 * gathered by ending, read as raw bytes and parsed with strict checks; layouts, atlases and
 * skeletons are also turned back into JSON and compared with what was on disk. Particle files are
 * instead loaded as a real ParticleSystem, so that their textures are looked up too.
 */
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/app/App.h"
#include "engine/format/LayoutDocument.h"
#include "engine/format/ParticleDocument.h"
#include "engine/format/SkeletonDocument.h"
#include "engine/resource/FileSystem.h"
#include "engine/scene/ParticleSystem.h"
#include "tests/engine/layout/LoaderTestSupport.h"
#include "tests/support/TestApp.h"

namespace engine {
namespace {

// Reads a whole file below the asset folder, in binary mode so that no byte is altered. A file
// that cannot be opened yields an empty vector, not an error.
std::vector<uint8_t> readCompiled(const std::string& file) {
    std::ifstream in(std::string(KIVO_TEST_ASSETS) + "/" + file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The default checks plus one: a field the reader does not know makes the read fail.
FormatChecks strict() {
    FormatChecks checks;
    checks.rejectUnknownFields = true;
    return checks;
}

// Every layout, particle file and skeleton the asset compiler wrote is one the game reads, holds no
// field the formats do not know, and is in normal form: read and written again, it is the same. The
// engine's loaders building and playing them are tested beside each loader.
TEST(CompiledAssets, EveryCompiledDocumentReadsBackInNormalForm) {
    kivo::test::TestApp test;
    // As the game looks names up.
    for (const char* folder : {"common", "sound", "particle"}) test.app().fileSystem().addSearchPath(folder);
    std::vector<std::string> layouts = kivo::test::compiledFiles(".csb");
    std::vector<std::string> particles = kivo::test::compiledFiles(".plist");
    std::vector<std::string> skeletons = kivo::test::compiledFiles("_ske.json");
    std::vector<std::string> atlases = kivo::test::compiledFiles("_tex.json");
    // One missing kind is enough to stop the test, since its loop would otherwise pass without
    // looking at a single file.
    ASSERT_FALSE(layouts.empty() || particles.empty() || skeletons.empty() || atlases.empty())
        << "no compiled assets under " << KIVO_TEST_ASSETS;
    for (const std::string& file : layouts) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = readCompiled(file);
        std::string error;
        std::optional<LayoutDocument> doc = LayoutDocument::parse(bytes.data(), bytes.size(), &error);
        ASSERT_TRUE(doc) << error;
        // Layout files hold CBOR, so the bytes are decoded separately here, without
        // LayoutDocument. A field that the document lost or wrote differently then shows as a
        // difference.
        nlohmann::json written = nlohmann::json::from_cbor(bytes);
        EXPECT_EQ(doc->toJson(), written);
        // A second read, because the parse above was not given the strict checks.
        EXPECT_NO_THROW(LayoutDocument::read(written, strict()));
    }
    for (const std::string& file : particles) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = readCompiled(file);
        EXPECT_NO_THROW(
            ParticleDocument::read({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, strict()));
        std::shared_ptr<ParticleSystem> system;
        // Created by file name and not from the bytes, so the lookup through the search paths set
        // above is part of the test.
        std::string log = kivo::test::stderrOf([&] { system = ParticleSystem::create(file); });
        ASSERT_TRUE(system);
        EXPECT_TRUE(system->getTexture())
            << "the texture is found beside the file or through the search paths";
        EXPECT_EQ(kivo::test::loggedLines(log), 0) << log;
    }
    for (const std::string& file : atlases) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = readCompiled(file);
        // Atlases and skeletons are JSON text, unlike the layouts, and the reader's own parser is
        // used on them before the round trip.
        nlohmann::json written = SkeletonDocument::parseJson(bytes.data(), bytes.size());
        EXPECT_EQ(SkeletonDocument::toJson(SkeletonDocument::readAtlas(written, strict())), written);
    }
    for (const std::string& file : skeletons) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> bytes = readCompiled(file);
        nlohmann::json written = SkeletonDocument::parseJson(bytes.data(), bytes.size());
        EXPECT_EQ(SkeletonDocument::toJson(SkeletonDocument::readSkeleton(written, strict())), written);
    }
}

}  // namespace
}  // namespace engine
