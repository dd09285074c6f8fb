#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {

class JsonFields;

// The "keys" list of an animation track, as layouts and skeletons write it: at least one key, each
// an object whose "frame" is in 0..frames and after the frame of the key before it.
class KeyFrames {
public:
    // Reads the rest of one key, past its frame. With `strict`, the key's unread fields are rejected
    // after it returns.
    using ReadKey = std::function<void(JsonFields& key, int frame)>;

    // Throws FormatError naming `where` and the key at fault.
    static void read(const nlohmann::json& keys, int frames, const std::string& where, bool strict,
                     const ReadKey& readKey);
};

}  // namespace engine
