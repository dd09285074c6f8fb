#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/layout/LayoutReader.h"
#include "engine/scene/Node.h"
#include "game/core/KivoReaderManager.h"
#include "game/core/KivoScreenManager.h"

namespace kivo::test {

// A layout of tests/game/ui/fixtures (a source layout, as assetc reads it), built into nodes and
// scaled and placed like the game's own layouts. Null, and a failure of the test, when it cannot be.
inline std::shared_ptr<engine::Node> loadFixtureLayout(const std::string& name,
                                                       ALIGNTYPE align = ALIGN_BOTTOM,
                                                       SCALETYPE scale = SCALE_SMALL) {
    const std::string path = std::string(KIVO_SOURCE_DIR) + "/tests/game/ui/fixtures/" + name;
    std::ifstream in(path);
    nlohmann::json source = nlohmann::json::parse(in, nullptr, false, true);
    if (source.is_discarded() || !source.contains("root")) {
        ADD_FAILURE() << "cannot read " << path;
        return nullptr;
    }
    const nlohmann::json document = {{"format", "kivo-layout"}, {"version", 1}, {"root", source["root"]}};
    const std::vector<uint8_t> bytes = nlohmann::json::to_cbor(document);
    std::shared_ptr<engine::Node> root =
        engine::LayoutReader::createNodeFromMemory(bytes.data(), bytes.size());
    if (!root) {
        ADD_FAILURE() << "cannot build " << path;
        return nullptr;
    }
    KivoReaderManager::applyScale(*root, scale);
    KivoReaderManager::applyAlign(*root, align, false);
    return root;
}

}  // namespace kivo::test
