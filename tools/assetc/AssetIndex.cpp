/*
 * Answers name lookups from a set of output paths held in memory, without touching the disk, so a
 * path must be added before a lookup can find it.
 */
#include "tools/assetc/AssetIndex.h"

#include "tools/assetc/FileIo.h"

namespace assetc {

AssetIndex::AssetIndex(std::vector<std::string> searchPaths) : m_searchPaths(std::move(searchPaths)) {}

std::optional<std::string> AssetIndex::resolve(const std::string& name, const std::string& baseDir,
                                               bool useSearchPaths) const {
    if (!FileIo::isCleanRelative(name)) return std::nullopt;
    if (!baseDir.empty() && contains(baseDir + "/" + name)) return baseDir + "/" + name;
    // With a folder given, the lookup ends there: "a.png" for "demo" matches only "demo/a.png",
    // not an "a.png" at the root.
    if (!useSearchPaths) {
        if (baseDir.empty() && contains(name)) return name;
        return std::nullopt;
    }
    if (contains(name)) return name;
    for (const std::string& dir : m_searchPaths) {
        std::string candidate = dir + "/" + name;
        if (contains(candidate)) return candidate;
    }
    return std::nullopt;
}

std::vector<std::string> AssetIndex::candidates(const std::string& name) const {
    std::vector<std::string> out{name};
    for (const std::string& dir : m_searchPaths) out.push_back(dir + "/" + name);
    return out;
}

}  // namespace assetc
