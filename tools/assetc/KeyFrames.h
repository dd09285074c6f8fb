#pragma once

#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace assetc {

class JsonReader;

// The "keys" list of an animation track, as layouts and skeletons write it: at least one key, each
// an object whose "frame" is in 0..frames and after the frame of the key before it.
class KeyFrames {
public:
    // Reads one key past its frame and returns its normalised form (with the frame). The reader's
    // unread fields are rejected after it returns.
    using ReadKey = std::function<nlohmann::json(JsonReader& key, int frame)>;

    // The normalised keys; throws CompileError naming `where` and the key at fault.
    static nlohmann::json read(const nlohmann::json& keys, int frames, const std::string& where,
                               const ReadKey& readKey);
};

}  // namespace assetc
