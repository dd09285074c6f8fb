#pragma once

#include <cstddef>
#include <cstdint>

#include <nlohmann/json.hpp>

#include "engine/format/FormatChecks.h"
#include "engine/format/SkeletonData.h"

namespace engine {

// The skeletal-animation formats, read once for the asset compiler and the game: a skeleton file
// ("<name>_ske.json") and its atlas ("<name>_tex.json"), JSON as assets/README.md describes them.
// Names of armatures, bones, slots, animations and regions are unique in their lists, a bone's
// parent is listed before it, a bone has at most one track per animation and bones nest at most
// kMaxBoneDepth deep.
class SkeletonDocument {
public:
    static constexpr int kMaxBoneDepth = 64;
    static constexpr int kMaxFrames = 1000000;
    static constexpr int kMaxAtlasSide = 16384;

    // The JSON text in [data, data + size); throws FormatError for text that is not one JSON value or
    // nests deeper than any skeleton needs.
    static nlohmann::json parseJson(const uint8_t* data, size_t size);

    // Throw FormatError naming the place at fault. With `atlas`, slots may show only its regions.
    static SkeletonData readSkeleton(const nlohmann::json& document, const FormatChecks& checks = {},
                                     const AtlasData* atlas = nullptr);
    static AtlasData readAtlas(const nlohmann::json& document, const FormatChecks& checks = {});

    // The normalised documents: every field present.
    static nlohmann::json toJson(const SkeletonData& skeleton);
    static nlohmann::json toJson(const AtlasData& atlas);
};

}  // namespace engine
