#pragma once

#include <functional>
#include <string>

namespace engine {

// The kinds of file that a document names, for FormatChecks::asset.
enum class AssetKind { Picture, Font, ParticleFile, ParticleTexture, AtlasImage };

// What a reader of an asset format checks beyond the format itself. The game reads with none of
// these; the asset compiler turns them on, so that what it accepts is a document the game reads
// and nothing it does not know passes silently.
struct FormatChecks {
    // Fields (keys of a property list) that the format does not know are errors, not ignored.
    bool rejectUnknownFields = false;
    // Called for every file that the document names, at the point it names it; `label` names the
    // field in messages. Throws FormatError to refuse the name.
    std::function<void(AssetKind kind, const std::string& path, const std::string& label)> asset;

    void checkAsset(AssetKind kind, const std::string& path, const std::string& label) const {
        if (asset) asset(kind, path, label);
    }
};

}  // namespace engine
