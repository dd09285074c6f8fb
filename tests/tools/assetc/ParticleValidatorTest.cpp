#include "tools/assetc/ParticleValidator.h"

#include <gtest/gtest.h>

#include "tests/tools/assetc/CompileErrorText.h"

namespace assetc {
namespace {

Bytes plist(const std::string& body) {
    std::string text = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\"><dict>" + body + "</dict></plist>";
    return Bytes(text.begin(), text.end());
}

const std::string kMinimal =
    "<key>maxParticles</key><integer>10</integer><key>life</key><real>1</real>"
    "<key>textureFileName</key><string>fx/dot.png</string>";

std::string error(const Bytes& xml) {
    return compileErrorText([&] { ParticleValidator::validate(xml); });
}

TEST(ParticleValidator, ReadsTheDocumentedKeys) {
    ParticleValidator::Particle p =
        ParticleValidator::validate(plist(
            kMinimal + "<key>duration</key><real>-1</real><key>blendAdditive</key><true/>"
                       "<key>gravityY</key><integer>-30</integer><key>endColorAlpha</key><real>0.25</real>"));
    EXPECT_EQ(p.texture, "fx/dot.png");
    EXPECT_EQ(p.values.at("duration"), -1);
    EXPECT_EQ(p.values.at("blendAdditive"), 1);
    EXPECT_EQ(p.values.at("gravityY"), -30);
    EXPECT_EQ(p.values.at("endColorAlpha"), 0.25);
    EXPECT_EQ(p.values.at("maxParticles"), 10);
}

TEST(ParticleValidator, RejectsFilesTheEngineCouldNotRead) {
    struct Case {
        const char* name;
        Bytes xml;
        const char* message;
    };
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    const Case cases[] = {
        {"not XML", text("<plist><dict>"), "invalid XML at line 1, column 13: Start-end tags mismatch"},
        {"another root", text("<dict></dict>"), "the root element must be <plist>"},
        {"array instead of dict", text("<plist><array/></plist>"), "<plist> must hold a <dict>"},
        {"unknown key", plist(kMinimal + "<key>lifeVar</key><real>1</real>"), "unknown key \"lifeVar\""},
        {"missing key",
         plist("<key>life</key><real>1</real><key>textureFileName</key><string>a.png</string>"),
         "missing key \"maxParticles\""},
        {"key twice", plist(kMinimal + "<key>life</key><real>2</real>"), "key \"life\" appears twice"},
        {"key without value", plist(kMinimal + "<key>speed</key>"), "key \"speed\" has no value"},
        {"text where a number goes", plist(kMinimal + "<key>speed</key><string>fast</string>"),
         "key \"speed\" must be a number in <real> or <integer>, not <string> \"fast\""},
        {"number that does not parse", plist(kMinimal + "<key>speed</key><real>1.5x</real>"),
         "key \"speed\" must be a number in <real> or <integer>, not <real> \"1.5x\""},
        {"colour above one", plist(kMinimal + "<key>startColorRed</key><real>255</real>"),
         "key \"startColorRed\" 255 must be 0..1"},
        {"fractional particle count",
         plist("<key>maxParticles</key><real>2.5</real><key>life</key><real>1</real>"
               "<key>textureFileName</key><string>a.png</string>"),
         "key \"maxParticles\" must be a whole number, not 2.5"},
        {"duration between forever and zero", plist(kMinimal + "<key>duration</key><real>-0.5</real>"),
         "key \"duration\" -0.5 must be -1 or at least 0"},
        {"flag written as a number", plist(kMinimal + "<key>blendAdditive</key><integer>1</integer>"),
         "key \"blendAdditive\" must be <true/> or <false/>, not <integer>"},
        {"texture that is not a PNG path",
         plist("<key>maxParticles</key><integer>1</integer><key>life</key><real>1</real>"
               "<key>textureFileName</key><string>/abs/dot.png</string>"),
         "key \"textureFileName\" must be a relative path to a .png file, not \"/abs/dot.png\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(error(c.xml), c.message);
    }
}

}  // namespace
}  // namespace assetc
