#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/Vec2.h"

namespace desktop {

// One thing the player (or a script) did, as the desktop program feeds it to the game.
struct InputEvent {
    enum class Kind { Down, Move, Up, Cancel, Back, Host, Resize };

    Kind kind = Kind::Down;
    int id = 0;          // touches
    engine::Vec2 point;  // touches: world coordinates; Resize: the new width and height
    std::string host;    // Host: the command name

    static InputEvent touch(Kind kind, int id, engine::Vec2 point) { return {kind, id, point, {}}; }
    static InputEvent back() { return {Kind::Back, 0, {}, {}}; }
    static InputEvent hostCommand(std::string name) { return {Kind::Host, 0, {}, std::move(name)}; }
    static InputEvent resize(int width, int height) {
        return {Kind::Resize, 0, {static_cast<float>(width), static_cast<float>(height)}, {}};
    }

    // The event as one line of a recording, without the frame number: "down 0 120.5 300".
    std::string toText() const;
    // The reverse of toText(); nothing (and the reason in `error`) for a line that is not an event.
    static std::optional<InputEvent> fromText(const std::string& text, std::string* error = nullptr);

    bool operator==(const InputEvent&) const = default;
};

}  // namespace desktop
