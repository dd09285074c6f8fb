/*
 * Turns the program's arguments into an Options value or an error text, and supplies the help
 * text. parseCommandLine looks each argument up in one of two tables: switches set a bool, and
 * valued flags run a handler that checks or stores the text. The first error ends the parse, with
 * the options read so far still in the result, so a caller has to look at the error before using
 * them. Checks on combinations of flags come last, when all arguments have been read.
 */
#include "desktop/CommandLine.h"

#include <charconv>
#include <functional>
#include <map>

#include "desktop/WindowSize.h"

#ifndef KIVO_DEFAULT_ASSETS
// Has to be a string literal, because helpText joins it to its neighbours at compile time.
#define KIVO_DEFAULT_ASSETS "assets"
#endif

namespace desktop {
namespace {

// Succeeds only if the whole text is one number that fits a long: "-3" passes, while "12x", "+5",
// " 7" and the empty text do not.
bool parseInt(const std::string& text, long& out) {
    const char* first = text.data();
    const char* last = text.data() + text.size();
    auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last && !text.empty();
}

// The handler of a flag whose value is stored as given.
std::function<std::string(const std::string&)> keepIn(std::string& field) {
    // Holds a reference to the field, so the handler must not outlive the Options object it writes
    // to.
    return [&field](const std::string& value) {
        field = value;
        return std::string();
    };
}

}  // namespace

std::string helpText() {
    return "Usage: kivo [options]\n"
           "\n"
           "Runs the game in a window, or headless for scripts, replays and renders.\n"
           "\n"
           "  --size WxH         window size in pixels; the game's world is the window (default 540x810)\n"
           "  --data-dir DIR     folder of the saved progress (default $XDG_DATA_HOME/kivo,\n"
           "                     else ~/.local/share/kivo)\n"
           "  --assets DIR       compiled asset folder (default " KIVO_DEFAULT_ASSETS
           ")\n"
           "  --seed N           seed of the random numbers (default: 1 headless, the clock in a window)\n"
           "  --headless         no window: fixed 1/60 s frames on an off-screen surface\n"
           "  --script FILE      run the commands of FILE; '-' reads them from standard input and\n"
           "                     answers each with a line 'ok N' or 'error N: reason'\n"
           "  --record FILE      write every input event with its frame number to FILE\n"
           "  --replay FILE      play back a recording made with --record\n"
           "  --dump             print the scene tree as JSON when the run ends\n"
           "  --frames N         stop after N frames\n"
           "  --shot FILE.png    write a screenshot when the run ends\n"
           "  --shot-dir DIR     folder for relative screenshot names (script 'shot' and --shot)\n"
           "  --pictures-dir DIR folder of the pictures the game saves (default: DATA/pictures when\n"
           "                     headless, scripted or replayed, else the user's pictures folder)\n"
           "  --demo             run the engine demo scene instead of the game\n"
           "  --mute             no sound\n"
           "  -v                 verbose log on stderr\n"
           "  --help             this text\n"
           "\n"
           "Keys in the window: Esc or Backspace = back key, F11 = full screen, F12 = screenshot into\n"
           "the pictures folder.\n";
}

ParsedCommandLine parseCommandLine(const std::vector<std::string>& args) {
    ParsedCommandLine result;
    Options& o = result.options;
    // Set before any flag is read, so that --assets can replace it.
    o.assetDir = KIVO_DEFAULT_ASSETS;

    // Flags that take a value, and what to do with it; each returns an error text or "".
    const std::map<std::string, std::function<std::string(const std::string&)>> valued = {
        {"--size",
         [&](const std::string& v) {
             const std::optional<WindowSize> size = WindowSize::parse(v);
             if (!size) {
                 return "--size wants WxH with " + std::to_string(WindowSize::kMinSide) + ".." +
                        std::to_string(WindowSize::kMaxSide) + " each, not '" + v + "'";
             }
             o.width = size->width;
             o.height = size->height;
             // Spelled out as std::string because all returns of a lambda without a declared
             // return type must have the same type.
             return std::string();
         }},
        {"--data-dir", keepIn(o.dataDir)},
        {"--assets", keepIn(o.assetDir)},
        {"--seed",
         [&](const std::string& v) {
             long seed = 0;
             if (!parseInt(v, seed)) return "--seed wants an integer, not '" + v + "'";
             // Any integer is accepted, 0 and negatives included; the optional is what tells "not
             // given" from 0.
             o.seed = seed;
             return std::string();
         }},
        {"--script", keepIn(o.scriptFile)},
        {"--record", keepIn(o.recordFile)},
        {"--replay", keepIn(o.replayFile)},
        {"--frames",
         [&](const std::string& v) {
             long frames = 0;
             // 0 is refused because Options uses it for "no limit". The upper bound keeps the cast
             // to int below within range.
             if (!parseInt(v, frames) || frames <= 0 || frames > 100000000) {
                 return "--frames wants a positive number, not '" + v + "'";
             }
             o.frames = static_cast<int>(frames);
             return std::string();
         }},
        {"--shot", keepIn(o.shotFile)},
        {"--shot-dir", keepIn(o.shotDir)},
        {"--pictures-dir", keepIn(o.picturesDir)},
    };
    // Aliases point at the same bool, so -h and --help cannot drift apart.
    const std::map<std::string, bool*> switches = {
        {"--headless", &o.headless}, {"--dump", &o.dump}, {"--mute", &o.mute}, {"-v", &o.verbose},
        {"--verbose", &o.verbose},   {"--help", &o.help}, {"-h", &o.help},     {"--demo", &o.demo},
    };

    for (size_t i = 0; i < args.size(); ++i) {
        std::string flag = args[i];
        std::optional<std::string> inlineValue;
        // Splits at the first '=' only, so "--shot=a=b.png" gives the value "a=b.png". Arguments
        // with a single dash are not split.
        if (const size_t eq = flag.find('='); flag.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = flag.substr(eq + 1);
            flag = flag.substr(0, eq);
        }
        // A switch given a value, such as "--mute=yes", is not taken here; it fails the next
        // lookup too and is reported as an unknown option.
        if (const auto s = switches.find(flag); s != switches.end() && !inlineValue) {
            *s->second = true;
            continue;
        }
        const auto v = valued.find(flag);
        if (v == valued.end()) {
            // Quotes the argument as typed, with its inline value. Words that are not flags end up
            // here as well.
            result.error = "unknown option '" + args[i] + "' (see --help)";
            return result;
        }
        std::string value;
        if (inlineValue) {
            value = *inlineValue;
        } else if (i + 1 < args.size()) {
            // Takes the next argument whatever it looks like, which lets "--script -" work; it
            // also means "--shot --mute" names a file "--mute". The increment keeps the loop from
            // reading it again as a flag.
            value = args[++i];
        } else {
            result.error = flag + " needs a value";
            return result;
        }
        // An empty field means "not given" in Options, so "--shot=" would otherwise be ignored
        // silently.
        if (value.empty()) {
            result.error = flag + " needs a value";
            return result;
        }
        if (std::string error = v->second(value); !error.empty()) {
            result.error = error;
            return result;
        }
    }
    // Help passes even beside flags that do not go together, but a bad flag anywhere in the
    // arguments has already been reported above.
    if (o.help) return result;

    if (!o.replayFile.empty() && !o.scriptFile.empty()) {
        result.error = "--replay and --script cannot be used together";
    } else if (!o.replayFile.empty() && !o.recordFile.empty()) {
        result.error = "--replay and --record cannot be used together";
    } else if (o.headless && o.scriptFile.empty() && o.replayFile.empty() && o.frames == 0) {
        // With no script, no replay and a frame limit of 0, nothing would end a run without a
        // window.
        result.error = "--headless needs --script, --replay or --frames (it would run forever)";
    }
    return result;
}

ParsedCommandLine parseCommandLine(int argc, char** argv) {
    std::vector<std::string> args;
    // Starts at 1 to leave out the program name.
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseCommandLine(args);
}

}  // namespace desktop
