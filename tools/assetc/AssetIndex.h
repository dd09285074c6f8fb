#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace assetc {

// The set of files in the compiled output, by path relative to the output root, and the lookup
// rule the game uses: a name is tried as given, then under each search path in order.
class AssetIndex {
public:
    explicit AssetIndex(std::vector<std::string> searchPaths = {});

    void add(const std::string& path) { m_files.insert(path); }
    bool contains(const std::string& path) const { return m_files.count(path) != 0; }
    const std::set<std::string>& files() const { return m_files; }

    // The output path `name` resolves to: `baseDir`/`name` first (the root when baseDir is empty),
    // then, if `useSearchPaths`, `name` and each search path + "/" + `name`.
    std::optional<std::string> resolve(const std::string& name, const std::string& baseDir = "",
                                       bool useSearchPaths = true) const;

    // The paths resolve() tries for `name` with the search paths, in order.
    std::vector<std::string> candidates(const std::string& name) const;

private:
    std::vector<std::string> m_searchPaths;
    std::set<std::string> m_files;
};

}  // namespace assetc
