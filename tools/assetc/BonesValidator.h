#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "tools/assetc/Reference.h"

namespace assetc {

// Checks the two files of a skeletal animation as the game reads them (SkeletonDocument) and writes
// them normalised (defaults filled in), more strictly than the game: unknown fields are errors, the
// atlas picture must be a clean relative .png path, and slots may show only regions of the atlas.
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
