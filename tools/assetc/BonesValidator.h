#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/assetc/Reference.h"

namespace assetc {

// Checks the two files of a skeletal animation and normalises them (defaults filled in):
// "<name>_tex.json", the atlas (an image and named rectangles in it), and "<name>_ske.json", the
// armatures (bones, slots showing atlas regions, animations of the bones) that use that atlas.
// assets/README.md documents both.
class BonesValidator {
public:
    struct Atlas {  // NOLINT(bugprone-exception-escape): json's destructor only asserts
        nlohmann::json document;
        Reference image;  // the atlas picture, relative to the atlas file's folder
    };

    // `outputPath` is where the atlas file goes ("demo/flag_tex.json"). Throws CompileError.
    static Atlas validateAtlas(const nlohmann::json& source, const std::string& outputPath);
    // `atlas` is the normalised atlas of the same name; slots may only show its regions.
    static nlohmann::json validateSkeleton(const nlohmann::json& source, const nlohmann::json& atlas);
};

}  // namespace assetc
