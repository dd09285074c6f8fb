#pragma once

#include <memory>
#include <string>

#include "game/core/KivoLayoutTypes.h"

namespace engine {
class Node;
class Timeline;
}  // namespace engine

// Loads layout files and places and scales them against the 680 x 1024 design size.
class KivoReaderManager {
public:
    static KivoReaderManager* getInstance();

    // Loads, scales by `scale`, puts at (0, 0), then places by `align`.
    // Null when the file cannot be loaded.
    std::shared_ptr<engine::Node> getNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                    SCALETYPE scale);
    // The same with the 680 x 1024 placement rules (they differ for ALIGN_CENTER and ALIGN_BOTTOM).
    std::shared_ptr<engine::Node> getNodeFromStudio680_1024(const std::string& file, ALIGNTYPE align,
                                                            SCALETYPE scale);
    // getNodeFromStudio with its timeline playing from frame 0; without loop the node removes itself
    // when the timeline ends.
    std::shared_ptr<engine::Node> getActionNodeFromStudio(const std::string& file, ALIGNTYPE align,
                                                          SCALETYPE scale, bool loop);
    // The layout's timeline, started from frame 0, not yet run on any node.
    std::shared_ptr<engine::Timeline> getActionFromStudio(const std::string& file, bool loop);

    // The scale and placement rules alone, for nodes made elsewhere.
    static void applyScale(engine::Node& node, SCALETYPE scale);
    static void applyAlign(engine::Node& node, ALIGNTYPE align, bool designRules);
};
