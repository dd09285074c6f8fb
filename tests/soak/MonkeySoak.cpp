/*
 * Plays random events against the real program in a child process and, when it fails, cuts the
 * played lines down to a short script. runMonkey sends one line at a time, waits for its answer
 * and starts the program again on the same saved data if it ends without a failure. classifyEnd
 * names the kind of end, and shorten replays ever shorter scripts through runScript for as long as
 * that kind stays the same. A replay is comparable because it uses the same seed, window size and
 * copy of the starting data.
 */
#include "tests/soak/MonkeySoak.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "tests/soak/MonkeyPlayer.h"
#include "tests/support/ChildProcess.h"

namespace kivo::soak {
namespace {

namespace fs = std::filesystem;

// Shared by the live run and the replays, so the two differ only in the data folder and the script
// they are given.
std::vector<std::string> baseCommand(const SoakConfig& config, uint64_t seed, const std::string& dataDir) {
    return {config.kivo,
            "--seed",
            std::to_string(seed),
            "--headless",
            "--mute",
            "--size",
            std::to_string(config.width) + "x" + std::to_string(config.height),
            "--assets",
            config.assets,
            "--data-dir",
            dataDir};
}

// The first lines of a sanitizer report, or the last lines of stderr.
std::string reportOf(const std::string& err) {
    // Looks for an address or leak report first, then for an undefined-behaviour message, and else
    // takes about the last 600 characters. The start then moves back to the beginning of its line,
    // and at most 1200 characters are returned.
    size_t from = err.find("==ERROR");
    if (from == std::string::npos) from = err.find("runtime error:");
    if (from == std::string::npos) from = err.size() > 600 ? err.size() - 600 : 0;
    from = err.rfind('\n', from) == std::string::npos ? 0 : err.rfind('\n', from) + 1;
    return err.substr(from, 1200);
}

struct Outcome {
    // Empty when the run held; detail is filled in either case.
    std::string failure;
    std::string detail;
};

// Runs a script file and judges how it ends; a script whose command fails (status 1) holds.
Outcome runScript(const SoakConfig& config, uint64_t seed, const std::string& startData,
                  const std::vector<std::string>& lines, const std::string& work) {
    // Each try gets an empty folder and a new copy of the starting data, so progress saved by one
    // try cannot change the next.
    fs::remove_all(work);
    fs::create_directories(work);
    fs::copy(startData, work + "/data", fs::copy_options::recursive);
    const std::string script = work + "/try.script";
    {
        // The block closes the file before the child opens it.
        std::ofstream out(script);
        for (const std::string& line : lines) out << line << "\n";
    }
    std::vector<std::string> argv = baseCommand(config, seed, work + "/data");
    argv.push_back("--script");
    argv.push_back(script);
    kivo::test::ChildProcess child(argv);
    std::string err;
    // A file script has no replies to time: the whole run gets the time of every line.
    const int limit = config.replyTimeoutMs + static_cast<int>(lines.size()) * 1000;
    const int status = child.finish(nullptr, &err, limit);
    return {classifyEnd(status, child.exitSignal, child.timedOut, err), reportOf(err)};
}

// Removes ever smaller runs of lines while the script still fails the same way.
std::vector<std::string> shorten(const SoakConfig& config, uint64_t seed, const std::string& startData,
                                 std::vector<std::string> lines, const std::string& failure,
                                 const std::string& work) {
    // The time is checked between tries, so a try under way is finished first. Whatever is
    // returned then is the shortest list known to fail, or the full list if no cut has worked.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(config.shrinkSeconds);
    // Eight lines are tried in runs of 4, then 2, then 1. A list of one line or none gives a chunk
    // of 0 and comes back as it is.
    for (size_t chunk = lines.size() / 2; chunk >= 1; chunk /= 2) {
        for (size_t start = 0; start < lines.size();) {
            if (std::chrono::steady_clock::now() > deadline) return lines;
            std::vector<std::string> fewer(lines.begin(), lines.begin() + static_cast<long>(start));
            fewer.insert(fewer.end(),
                         lines.begin() + static_cast<long>(std::min(lines.size(), start + chunk)),
                         lines.end());
            // Another kind of failure does not count: a cut that turns a crash into a hang is
            // refused, as it would lead to a different fault.
            if (!fewer.empty() && runScript(config, seed, startData, fewer, work).failure == failure) {
                // start stays where it is, because the lines after the removed run have moved into
                // its place.
                lines = std::move(fewer);
            } else {
                start += chunk;
            }
        }
        if (chunk == 1) break;
    }
    return lines;
}

}  // namespace

std::string classifyEnd(int status, int signal, bool timedOut, const std::string& err) {
    // The order of the checks matters. A program stopped for its silence may end by a signal and
    // would pass for a crash, and a sanitizer report can come with a status that looks normal,
    // since undefined-behaviour messages by default let the program run on.
    if (timedOut) return "hang";
    if (err.find("ERROR: AddressSanitizer") != std::string::npos ||
        err.find("ERROR: LeakSanitizer") != std::string::npos ||
        err.find("runtime error:") != std::string::npos) {
        return "sanitizer";
    }
    // Status 0 to 2 without a signal counts as holding.
    if (signal != 0 || status < 0 || status > 2) return "crash";
    return "";
}

SoakResult runMonkey(const SoakConfig& config, uint64_t seed) {
    SoakResult result;
    result.seed = seed;
    const std::string runDir = config.outDir + "/seed-" + std::to_string(seed);
    const std::string dataDir = runDir + "/data";
    // The saved progress a run started from: a reproduction starts from it too.
    const std::string startData = runDir + "/start-data";
    fs::remove_all(runDir);
    fs::create_directories(dataDir);

    MonkeyPlayer player(seed, config.width, config.height);
    std::string failure;
    std::string err;
    // Lines answered "ok" since the program last started: replayed from a file they do the same.
    // Failed lines touched nothing, and in a file they would stop the script.
    std::vector<std::string> played;
    int event = 0;
    // A player may leave the game (the exit dialog's "yes"): it starts again on its saved progress.
    while (failure.empty() && event < config.events) {
        // Taken before each start and together with the emptying of played, so the lines and the
        // data they began from belong to the same process.
        fs::remove_all(startData);
        fs::copy(dataDir, startData, fs::copy_options::recursive);
        played.clear();
        std::vector<std::string> argv = baseCommand(config, seed, dataDir);
        argv.push_back("--script");
        argv.push_back("-");
        kivo::test::ChildProcess kivo(argv);
        // Counts the lines sent to this process, as its replies carry that number; it begins again
        // at 0 after a restart.
        int lineNumber = 0;
        // Sends one line; false when the program stopped answering.
        auto send = [&](const std::string& line, nlohmann::json* dump) {
            kivo.send(line);
            ++lineNumber;
            ++result.lines;
            for (;;) {
                // Reads on until the answer to this very line arrives; other output in between is
                // skipped.
                const std::string reply = kivo.readLine(config.replyTimeoutMs);
                if (kivo.timedOut || kivo.ended) {
                    if (kivo.timedOut) failure = "hang";
                    // The unanswered line is kept, because it may be the one that brought the
                    // program down. If the program ended by itself, failure stays empty here and
                    // is judged from its exit below.
                    played.push_back(line);
                    return false;
                }
                if (!reply.empty() && reply[0] == '{') {
                    // Parsing without exceptions gives a discarded value for broken text, which
                    // the caller's is_object() check then passes over. The "ok" for the dump is
                    // still to come, so the loop goes on.
                    if (dump) *dump = nlohmann::json::parse(reply, nullptr, false);
                    continue;
                }
                if (reply == "ok " + std::to_string(lineNumber)) {
                    // Dumps only read the scene, so an answered one is left out of the replay.
                    if (!dump) played.push_back(line);
                    return true;
                }
                // An error means the program is alive and refused the line, so the run continues.
                if (reply.rfind("error " + std::to_string(lineNumber) + ":", 0) == 0) return true;
            }
        };
        bool alive = true;
        for (; alive && event < config.events; ++event) {
            // Dumps come at events 0, 8, 16 and so on, counted across restarts. After a restart at
            // event 11 the player aims at the old targets until event 16.
            if (event % MonkeyPlayer::kDumpEvery == 0) {
                nlohmann::json dump;
                if (!(alive = send("dump -", &dump))) break;
                if (dump.is_object()) player.see(dump);
            }
            for (const std::string& line : player.nextEvent()) {
                // Leaves only the inner loop, so the event that ended the program is still counted
                // and the next start goes on with a new one.
                if (!(alive = send(line, nullptr))) break;
            }
            ++result.events;
        }
        if (alive) send("quit", nullptr);
        const int status = kivo.finish(nullptr, &err, config.replyTimeoutMs);
        // A hang noticed while waiting for a reply keeps its name; otherwise the exit decides.
        if (failure.empty()) failure = classifyEnd(status, kivo.exitSignal, kivo.timedOut, err);
        // The program ended without a failure before it was told to quit, so the player left the
        // game and the outer loop starts it again.
        if (failure.empty() && !alive) ++result.restarts;
    }
    result.screens = player.screens();
    result.failure = failure;
    if (failure.empty()) {
        // A run that held leaves nothing on disk; a failed one keeps its data, the full script,
        // the whole error output and the shortened script.
        fs::remove_all(runDir);
        return result;
    }
    result.detail = reportOf(err);
    {
        std::ofstream full(runDir + "/full.script");
        for (const std::string& line : played) full << line << "\n";
        std::ofstream report(runDir + "/report.txt");
        report << err;
    }
    std::vector<std::string> shortest = shorten(config, seed, startData, played, failure, runDir + "/try");
    fs::remove_all(runDir + "/try");
    result.reproduction = runDir + "/repro.script";
    // Counts the script lines without the two header lines written below.
    result.reproductionLines = static_cast<int>(shortest.size());
    std::ofstream out(result.reproduction);
    out << "# monkey soak, seed " << seed << ": " << failure << "\n";
    out << "# replay: kivo --headless --size " << config.width << "x" << config.height << " --seed " << seed
        << " --data-dir (a copy of " << startData << ") --script FILE\n";
    for (const std::string& line : shortest) out << line << "\n";
    return result;
}

}  // namespace kivo::soak
