/*
 * Walks a list of key objects, checks each one's frame and passes the rest of the key to a
 * callback.
 */
#include "engine/format/KeyFrames.h"

#include "engine/format/FormatError.h"
#include "engine/format/JsonFields.h"

namespace engine {

using nlohmann::json;

void KeyFrames::read(const json& keys, int frames, const std::string& where, bool strict,
                     const ReadKey& readKey) {
    JsonFields::toArray(keys, where + ": \"keys\"");
    if (keys.empty()) throw FormatError(where + ": \"keys\" must not be empty");
    // Starting at -1 lets the first key sit on frame 0. Frames must then strictly rise, so 0, 5, 5
    // fails at the third key.
    int previous = -1;
    for (size_t i = 0; i < keys.size(); ++i) {
        JsonFields key(keys[i], where + ": key " + std::to_string(i + 1));
        const int frame = key.requireInteger("frame", 0, frames);
        if (frame <= previous) {
            key.fail("frame " + std::to_string(frame) + " is not after the previous key's frame " +
                     std::to_string(previous));
        }
        previous = frame;
        readKey(key, frame);
        // Has to follow readKey, whose reads mark the key's remaining fields as known.
        if (strict) key.finish();
    }
}

}  // namespace engine
