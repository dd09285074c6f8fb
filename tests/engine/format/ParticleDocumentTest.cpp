/*
 * Feeds small XML property lists to ParticleDocument::read() and checks either the ParticleConfig
 * it returns or the text of the error it throws. Inputs are made by putting keys after kMinimal,
 * which holds the required ones, and wrapping them with plist(). Since a repeated key is an error,
 * a test that varies a required key has to build its input without kMinimal.
 */
#include "engine/format/ParticleDocument.h"

#include <string>

#include <gtest/gtest.h>

#include "tests/engine/format/FormatErrorText.h"

namespace engine {
namespace {

// The body goes in as raw XML, so a test can also pass a value without its key or a key without
// its value.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
}

const std::string kTexture = "<key>textureFileName</key><string>fx/dot.png</string>";
// Uses kTexture and so must stay below it: within one source file, namespace-scope objects are
// initialised in the order of their definitions. The count 10 and the life 2 also give the default
// emission rate of 5 that is tested below.
const std::string kMinimal =
    "<key>maxParticles</key><integer>10</integer><key>life</key><real>2</real>" + kTexture;

std::string readError(const std::string& xml, const FormatChecks& checks = {}) {
    return kivo::test::formatErrorText([&] { ParticleDocument::read(xml, checks); });
}

TEST(ParticleDocument, KeysLeftOutTakeTheirDefaults) {
    ParticleConfig c = ParticleDocument::read(plist(kMinimal));
    EXPECT_EQ(c.maxParticles, 10);
    EXPECT_FLOAT_EQ(c.life, 2.0f);
    EXPECT_EQ(c.textureFileName, "fx/dot.png");
    EXPECT_FLOAT_EQ(c.duration, -1.0f) << "forever";
    EXPECT_FLOAT_EQ(c.emissionRate, 5.0f) << "maxParticles / life";
    EXPECT_FLOAT_EQ(c.angle, 90.0f);
    EXPECT_FLOAT_EQ(c.startSize, 32.0f);
    // The -1 stays in the config as a marker; read() does not replace it with the start size of
    // 32.
    EXPECT_FLOAT_EQ(c.endSize, -1.0f) << "the start size";
    EXPECT_FLOAT_EQ(c.startColor.a, 1.0f);
    EXPECT_FLOAT_EQ(c.startColorVariance.r, 0.0f);
    EXPECT_FALSE(c.blendAdditive);

    // Each end channel defaults to its start channel; a rate given is kept.
    c = ParticleDocument::read(
        plist(kMinimal + "<key>startColorRed</key><real>0.25</real><key>startColorAlpha</key><real>0.5</real>"
                         "<key>endColorAlpha</key><real>0</real><key>emissionRate</key><real>0</real>"
                         "<key>blendAdditive</key><true/><key>gravityY</key><integer>-30</integer>"));
    // Only red and alpha were given a start value. Red at the end follows it to 0.25, green falls
    // back to the start default of 1, and alpha keeps its own 0 although the start alpha is 0.5.
    EXPECT_FLOAT_EQ(c.endColor.r, 0.25f);
    EXPECT_FLOAT_EQ(c.endColor.g, 1.0f);
    EXPECT_FLOAT_EQ(c.endColor.a, 0.0f);
    // A rate of 0 that is given must not be taken for a missing one, which would turn it into 10 /
    // 2 = 5.
    EXPECT_FLOAT_EQ(c.emissionRate, 0.0f);
    EXPECT_TRUE(c.blendAdditive);
    // The value was written as <integer>, which is accepted for a fractional setting as well.
    EXPECT_FLOAT_EQ(c.gravity.y, -30.0f);
}

TEST(ParticleDocument, ValuesAtTheEdgesOfTheirRanges) {
    struct Case {
        const char* name;
        std::string keys;     // added to a file that has all the required keys but these
        const char* message;  // null when accepted
    };
    const std::string texture = kTexture;
    // Takes the values with their tags, so that a case can choose between <integer> and <real> as
    // well as the number.
    auto with = [&](const std::string& maxParticles, const std::string& life) {
        return "<key>maxParticles</key>" + maxParticles + "<key>life</key>" + life + texture;
    };
    // Both ends of a range are allowed: 1 and 10000 particles pass, 0 and 10001 do not. For
    // "duration" and "endSize" the marker -1 stands apart from the range, so -0.5 is refused
    // although it lies between two accepted values. A count must be whole, so 2.5 is refused and
    // not rounded.
    const Case cases[] = {
        {"one particle", with("<integer>1</integer>", "<real>1</real>"), nullptr},
        {"no room for a particle", with("<integer>0</integer>", "<real>1</real>"),
         "key \"maxParticles\" 0 must be 1..10000"},
        {"the most particles", with("<integer>10000</integer>", "<real>1</real>"), nullptr},
        {"too many particles", with("<integer>10001</integer>", "<real>1</real>"),
         "key \"maxParticles\" 10001 must be 1..10000"},
        {"fractional count", with("<real>2.5</real>", "<real>1</real>"),
         "key \"maxParticles\" must be a whole number, not 2.5"},
        {"shortest life", with("<integer>5</integer>", "<real>0.001</real>"), nullptr},
        {"no life", with("<integer>5</integer>", "<real>0</real>"), "key \"life\" 0 must be 0.001..3600"},
        {"negative life", with("<integer>5</integer>", "<real>-1</real>"),
         "key \"life\" -1 must be 0.001..3600"},
        {"an hour", with("<integer>5</integer>", "<integer>3600</integer>"), nullptr},
        {"negative rate", kMinimal + "<key>emissionRate</key><real>-3</real>",
         "key \"emissionRate\" -3 must be at least 0"},
        {"duration between forever and zero", kMinimal + "<key>duration</key><real>-0.5</real>",
         "key \"duration\" -0.5 must be -1 or at least 0"},
        {"end size between start size and zero", kMinimal + "<key>endSize</key><real>-0.5</real>",
         "key \"endSize\" -0.5 must be -1 or at least 0"},
        {"colour above one", kMinimal + "<key>startColorRed</key><real>255</real>",
         "key \"startColorRed\" 255 must be 0..1"},
        {"angle variance beyond a turn", kMinimal + "<key>angleVariance</key><real>361</real>",
         "key \"angleVariance\" 361 must be 0..360"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A null message stands for acceptance, which readError() reports as "(no error)".
        EXPECT_EQ(readError(plist(c.keys)), c.message ? c.message : "(no error)");
    }
}

TEST(ParticleDocument, RefusesFilesItCannotRead) {
    struct Case {
        const char* name;
        std::string xml;
        const char* message;
    };
    // The cases run from the outside in: XML that does not parse, then the wrong elements around
    // the keys, then single keys. "life" given twice is refused even though both values are 2. A
    // number must use up its whole text, so "1.5x" is an error and not 1.5, and a flag is an
    // element of its own, so <integer>1</integer> does not count as true.
    const Case cases[] = {
        {"empty", "", "invalid XML at line 1, column 1: No document element found"},
        {"not XML", "<plist><dict>", "invalid XML at line 1, column 13: Start-end tags mismatch"},
        {"another root", "<dict></dict>", "the root element must be <plist>"},
        {"array instead of dict", "<plist><array/></plist>", "<plist> must hold a <dict>"},
        {"two dicts", "<plist><dict/><dict/></plist>", "<plist> must hold only one <dict>"},
        {"value without key", plist("<real>1</real>" + kMinimal), "expected <key> in <dict>, found <real>"},
        {"missing count", plist("<key>life</key><real>1</real>" + kTexture), "missing key \"maxParticles\""},
        {"missing texture", plist("<key>maxParticles</key><integer>1</integer><key>life</key><real>1</real>"),
         "missing key \"textureFileName\""},
        {"key twice", plist(kMinimal + "<key>life</key><real>2</real>"), "key \"life\" appears twice"},
        {"key without value", plist(kMinimal + "<key>speed</key>"), "key \"speed\" has no value"},
        {"text where a number goes", plist(kMinimal + "<key>speed</key><string>fast</string>"),
         "key \"speed\" must be a number in <real> or <integer>, not <string> \"fast\""},
        {"number that does not parse", plist(kMinimal + "<key>speed</key><real>1.5x</real>"),
         "key \"speed\" must be a number in <real> or <integer>, not <real> \"1.5x\""},
        {"flag written as a number", plist(kMinimal + "<key>blendAdditive</key><integer>1</integer>"),
         "key \"blendAdditive\" must be <true/> or <false/>, not <integer>"},
        {"texture as a number",
         plist("<key>maxParticles</key><integer>1</integer><key>life</key><real>1</real>"
               "<key>textureFileName</key><real>1</real>"),
         "key \"textureFileName\" must be a <string>, not <real>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readError(c.xml), c.message);
    }
}

TEST(ParticleDocument, TheStrictChecksRefuseUnknownKeysAndShowTheTexture) {
    const std::string misspelt = plist(kMinimal + "<key>lifeVar</key><real>1</real>");
    EXPECT_EQ(readError(misspelt), "(no error)") << "the game passes over keys it does not know";
    FormatChecks checks;
    checks.rejectUnknownFields = true;
    std::string shown;
    // Returning without throwing accepts the texture. The kind is checked inside the callback,
    // while the path and label are kept in `shown` for the comparison at the end.
    checks.asset = [&](AssetKind kind, const std::string& path, const std::string& label) {
        EXPECT_EQ(kind, AssetKind::ParticleTexture);
        shown = path + " at " + label;
    };
    EXPECT_EQ(readError(misspelt, checks), "unknown key \"lifeVar\"");
    EXPECT_EQ(readError(plist(kMinimal), checks), "(no error)");
    EXPECT_EQ(shown, "fx/dot.png at key \"textureFileName\"");
}

}  // namespace
}  // namespace engine
