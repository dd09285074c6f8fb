/*
 * Fetches a layout's bytes through the current App's file system and hands them to the document
 * parser, turning a failure at either stage into one logged line and an empty result.
 */
#include "engine/layout/LayoutFile.h"

#include <vector>

#include "engine/app/App.h"
#include "engine/base/Log.h"
#include "engine/resource/FileSystem.h"

namespace engine {

std::optional<LayoutDocument> LayoutFile::load(const std::string& file) {
    App* app = App::current();
    if (!app) {
        logError("layout ", file, ": no running app to load it");
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> bytes = app->fileSystem().getData(file);
    if (!bytes) {
        logError("layout ", file, ": file not found");
        return std::nullopt;
    }
    return parse(bytes->data(), bytes->size(), file);
}

// The parser only fills in the reason; the source name is added here, so in-memory and file
// layouts report alike.
std::optional<LayoutDocument> LayoutFile::parse(const uint8_t* data, size_t size, const std::string& what) {
    std::string error;
    std::optional<LayoutDocument> doc = LayoutDocument::parse(data, size, &error);
    if (!doc) logError("layout ", what, ": ", error);
    return doc;
}

}  // namespace engine
