#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace engine {

class LayoutDocument;
class Node;

// Builds the node tree of a layout file (.csb, see LayoutDocument; LayoutFile loads it). Every node gets the
// layout's name, tag, z-order, position, anchor, scale, rotation, opacity, colour, visibility and size;
// sprites and progress bars show their pictures, labels their text, particle nodes run their
// systems. A picture that is missing leaves an empty sprite or bar in its place (one line on
// stderr), so the rest of the tree is still there to be found by name.
//
// Loaded nodes pass their opacity and colour on to their children (cascade on), so fading or
// tinting a group fades or tints what it holds, as in the layout editor; a layout node can turn
// either off with "cascadeOpacity" / "cascadeColor".
class LayoutReader {
public:
    // The tree of a layout file found through the running App's search paths; null (and one line on
    // stderr) when the file is missing, malformed or nests deeper than LayoutDocument::kMaxDepth.
    static std::shared_ptr<Node> createNode(const std::string& file);
    static std::shared_ptr<Node> createNodeFromMemory(const uint8_t* data, size_t size);
    // `what` names the layout in messages.
    static std::shared_ptr<Node> createNodeFromDocument(const LayoutDocument& document,
                                                        const std::string& what);
};

}  // namespace engine
