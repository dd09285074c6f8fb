/*
 * Writes a Reference as a JSON object and reads it back, so a key changed in one function must
 * change in the other.
 */
#include "tools/assetc/Reference.h"

namespace assetc {

nlohmann::json Reference::toJson() const {
    return {
        {"what", what},         {"path", path},           {"baseDir", baseDir}, {"search", useSearchPaths},
        {"minWidth", minWidth}, {"minHeight", minHeight}, {"context", context}};
}

// Each key is required: at() throws when one is missing, rather than leaving the member's default.
Reference Reference::fromJson(const nlohmann::json& value) {
    Reference ref;
    ref.what = value.at("what").get<std::string>();
    ref.path = value.at("path").get<std::string>();
    ref.baseDir = value.at("baseDir").get<std::string>();
    ref.useSearchPaths = value.at("search").get<bool>();
    ref.minWidth = value.at("minWidth").get<int>();
    ref.minHeight = value.at("minHeight").get<int>();
    ref.context = value.at("context").get<std::string>();
    return ref;
}

}  // namespace assetc
