/*
 * Passes parsed JSON through the engine's own format reader and back to JSON, so the result holds
 * what that reader understood. validateAtlas has to come first, because validateSkeleton takes its
 * document as the list of regions. The atlas picture is not opened here; a Reference carries its
 * folder and minimum size to a later check.
 */
#include "tools/assetc/BonesValidator.h"

#include <algorithm>

#include "engine/format/SkeletonDocument.h"
#include "tools/assetc/CompileError.h"
#include "tools/assetc/FileIo.h"

namespace assetc {

using nlohmann::json;

namespace {

engine::FormatChecks strictChecks() {
    engine::FormatChecks checks;
    checks.rejectUnknownFields = true;
    checks.asset = [](engine::AssetKind, const std::string& path, const std::string& label) {
        // The length test guards the subtraction in compare, which would wrap for a path under 4
        // characters, and it also refuses a bare ".png".
        if (!FileIo::isCleanRelative(path) || path.size() < 5 ||
            path.compare(path.size() - 4, 4, ".png") != 0) {
            throw CompileError(label + " must be a .png path relative to this file's folder, not \"" + path +
                               "\"");
        }
    };
    return checks;
}

}  // namespace

BonesValidator::Atlas BonesValidator::validateAtlas(const json& source, const std::string& outputPath) {
    engine::AtlasData data = engine::SkeletonDocument::readAtlas(source, strictChecks());
    Atlas atlas;
    atlas.document = engine::SkeletonDocument::toJson(data);
    int right = 0;
    int bottom = 0;
    // The furthest edges give the smallest picture that holds every region: x 0, w 64 and x 60, w
    // 40 need a width of 100.
    for (const engine::AtlasRegion& r : data.regions) {
        right = std::max(right, r.x + r.w);
        bottom = std::max(bottom, r.y + r.h);
    }
    size_t slash = outputPath.rfind('/');
    atlas.image.what = "atlas image";
    atlas.image.path = data.imagePath;
    atlas.image.baseDir = slash == std::string::npos ? "" : outputPath.substr(0, slash);
    atlas.image.useSearchPaths = false;
    atlas.image.minWidth = right;
    atlas.image.minHeight = bottom;
    return atlas;
}

json BonesValidator::validateSkeleton(const json& source, const json& atlas) {
    engine::AtlasData regions = engine::SkeletonDocument::readAtlas(atlas);
    return engine::SkeletonDocument::toJson(
        engine::SkeletonDocument::readSkeleton(source, strictChecks(), &regions));
}

}  // namespace assetc
