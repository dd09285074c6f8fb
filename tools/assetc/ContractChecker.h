#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/format/LayoutDocument.h"

namespace assetc {

class AssetIndex;

// Checks a contract file against the compiled output. A contract lists, per layout, the node paths
// the game relies on ("layout 1_tangshang.csb", then "girl/face/biyan", "tool1/shuangfushui [2]"),
// and picture pairs that must have the same pixel size ("pair canvas.png source.png"). Blank lines
// and lines starting with '#' are ignored.
class ContractChecker {
public:
    struct Failure {
        int line = 0;
        std::string message;
    };

    // `skipLayouts` are output paths of layouts whose sources failed in this build; their lines are
    // not checked, since that failure is already reported.
    ContractChecker(const AssetIndex& index, std::filesystem::path outDir,
                    std::set<std::string> skipLayouts = {});

    std::vector<Failure> check(const std::string& text);

private:
    // The compiled layout's root node, or nothing when it does not exist (or cannot be read: the
    // message says which).
    // The compiled layout as the game reads it, or null with the reason in `problem`.
    const engine::LayoutDocument* layoutDocument(const std::string& name, std::string& problem);
    std::optional<std::pair<int, int>> pictureSize(const std::string& name, std::string& problem);
    std::optional<std::string> checkNode(const std::string& layout, const std::string& line);
    std::optional<std::string> checkPair(const std::string& a, const std::string& b);

    const AssetIndex& m_index;
    std::filesystem::path m_outDir;
    std::set<std::string> m_skipLayouts;
    std::map<std::string, engine::LayoutDocument> m_layouts;
};

}  // namespace assetc
