#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Vec2.h"

namespace desktop {

// One line of a script, parsed. The commands:
//   wait S                      run the game for S seconds (round(S * 60) frames)
//   tap X Y | tap PATH          a finger down and up at a point or at the centre of a node
//   down|move|up X Y [ID]       one touch phase of finger ID (default 0); PATH [ID] works too
//   drag PATH PATH [SECONDS]    down at the first node, one move a frame, up at the second (0.5 s)
//   drag X Y X Y [SECONDS]      the same between two points
// A touch PATH may end in "@DX,DY": that far from the node's centre, in its parent's space.
//   back                        the back key
//   host NAME                   a simulated host event (video-ready, video-close, exit-yes, ...)
//   shot FILE.png               a screenshot
//   dump [FILE|-]               the scene tree as JSON: to stdout, to FILE, or as one line with '-'
//   expect PATH PROPERTY VALUE  a property of the first node that PATH names ("count": the matches)
//   quit                        end the run
// Words are separated by blanks; "double quotes" make one word of a path with spaces (and mark
// a word as a path even when it looks like a number). '#' starts a comment line.
struct ScriptCommand {
    // The longest wait or drag, a day: its frame count (and a drag's list of moves) stays small.
    static constexpr double kMaxSeconds = 24 * 60 * 60;

    enum class Verb { Wait, Tap, Down, Move, Up, Drag, Back, Host, Shot, Dump, Expect, Quit };

    Verb verb = Verb::Wait;
    int line = 0;
    double seconds = 0.0;  // wait, drag
    // Touch targets: a point, or a path when `path` is not empty.
    engine::Vec2 point;
    std::string path;
    engine::Vec2 point2;  // drag's end
    std::string path2;
    int id = 0;
    std::string name;  // host: the event; shot, dump: the file ("" or "-" for dump)
    std::string property;
    std::string value;

    // A command for a line; nothing for blank and comment lines. A malformed line gives nothing and
    // sets `error` to the reason (without the line number).
    static std::optional<ScriptCommand> parse(const std::string& line, int lineNumber, std::string* error);
    // The names of the verbs, for messages.
    static std::string verbNames();
};

// Splits a line into words; quoted words keep their blanks. `quoted` (when given) tells which words
// were quoted. False when a quote is not closed.
bool splitScriptWords(const std::string& line, std::vector<std::string>& words,
                      std::vector<bool>* quoted = nullptr);

}  // namespace desktop
