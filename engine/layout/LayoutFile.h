#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/format/LayoutDocument.h"

namespace engine {

// Layout files (.csb) as the game loads them: the document, or nothing with one line on stderr
// that names the file and the reason.
class LayoutFile {
public:
    // A file found through the running App's search paths.
    static std::optional<LayoutDocument> load(const std::string& file);
    // `what` names the bytes in the message.
    static std::optional<LayoutDocument> parse(const uint8_t* data, size_t size, const std::string& what);
};

}  // namespace engine
