/*
 * Checks an animation track's keys in one pass: each entry gets its own JsonReader, its frame is
 * checked here, and the callback's result joins the output in source order.
 */
#include "tools/assetc/KeyFrames.h"

#include "tools/assetc/CompileError.h"
#include "tools/assetc/JsonReader.h"

namespace assetc {

using nlohmann::json;

json KeyFrames::read(const json& keys, int frames, const std::string& where, const ReadKey& readKey) {
    JsonReader::toArray(keys, where + ": \"keys\"");
    if (keys.empty()) throw CompileError(where + ": \"keys\" must not be empty");
    json out = json::array();
    // One below the lowest frame, so a first key at frame 0 passes.
    int previous = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        JsonReader key(keys[i], where + ": key " + std::to_string(i + 1));
        const int frame = key.requireInteger("frame", 0, frames);
        // Equal frames fail too.
        if (frame <= previous) {
            key.fail("frame " + std::to_string(frame) + " is not after the previous key's frame " +
                     std::to_string(previous));
        }
        previous = frame;
        out.push_back(readKey(key, frame));
        key.finish();
    }
    return out;
}

}  // namespace assetc
