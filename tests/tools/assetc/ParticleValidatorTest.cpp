/*
 * Feeds small particle plists to ParticleValidator and checks the config it returns or the exact
 * error text it raises. plist() wraps a body in the XML envelope, and the two constants supply the
 * keys a valid file needs, so that each case differs from a valid file in one respect.
 */
#include "tools/assetc/ParticleValidator.h"

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace assetc {
namespace {

using kivo::test::formatErrorText;

// The format itself (keys, ranges, defaults) is tested with engine::ParticleDocument; here only
// what the compiler adds.
Bytes plist(const std::string& body) {
    // The body goes in as raw XML without escaping, so callers pass whole key and value elements.
    std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return Bytes(text.begin(), text.end());
}

// Holds no texture on purpose: the texture cases append their own textureFileName, which would
// otherwise appear twice. kMinimal builds on this constant and must stay below it, as both are
// initialized in order of definition.
const std::string kCounts = "<key>maxParticles</key><integer>10</integer><key>life</key><real>1</real>";
const std::string kMinimal = kCounts + "<key>textureFileName</key><string>fx/dot.png</string>";

TEST(ParticleValidator, ReadsWhatTheGameReads) {
    engine::ParticleConfig config = ParticleValidator::validate(plist(kMinimal));
    EXPECT_EQ(config.textureFileName, "fx/dot.png");
    EXPECT_EQ(config.maxParticles, 10);
}

TEST(ParticleValidator, RefusesWhatTheGameWouldPassOver) {
    struct Case {
        const char* name;
        Bytes xml;
        const char* message;
    };
    const Case cases[] = {
        {"unknown key", plist(kMinimal + "<key>lifeVar</key><real>1</real>"), "unknown key \"lifeVar\""},
        {"range still checked", plist(kMinimal + "<key>startColorRed</key><real>255</real>"),
         "key \"startColorRed\" 255 must be 0..1"},
        {"texture outside the tree",
         plist(kCounts + "<key>textureFileName</key><string>/abs/dot.png</string>"),
         "key \"textureFileName\" must be a relative path to a .png file, not \"/abs/dot.png\""},
        {"no texture", plist(kCounts + "<key>textureFileName</key><string></string>"),
         "key \"textureFileName\" must be a relative path to a .png file, not \"\""},
        {"texture of another kind", plist(kCounts + "<key>textureFileName</key><string>dot.jpg</string>"),
         "key \"textureFileName\" must be a relative path to a .png file, not \"dot.jpg\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The whole message is compared, so a change of wording in the validator has to be
        // repeated in this table.
        EXPECT_EQ(formatErrorText([&] { ParticleValidator::validate(c.xml); }), c.message);
    }
}

}  // namespace
}  // namespace assetc
