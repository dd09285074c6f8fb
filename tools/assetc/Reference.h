#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace assetc {

// A file that a compiled asset needs at run time (a layout's picture, a particle's texture, ...).
// References are checked after every build against the whole output set, so removing a picture
// fails the layouts that use it even when those layouts did not change.
struct Reference {
    std::string what;            // "picture", "texture", "atlas image", "particle file", "font"
    std::string path;            // as written in the source
    std::string baseDir;         // output folder tried first when not empty (relative references)
    bool useSearchPaths = true;  // else only baseDir/path is tried
    int minWidth = 0;            // when set, the picture must be at least this large (PNG only)
    int minHeight = 0;
    std::string context;  // message prefix, e.g. "layout demo/demo.csb"

    nlohmann::json toJson() const;
    static Reference fromJson(const nlohmann::json& value);
    bool operator==(const Reference&) const = default;
};

}  // namespace assetc
