// The project's soak: a seeded random player over the script interface, and saves under kill -9.
//
//   kivo_soak monkey --kivo PROGRAM --assets DIR --events N --seeds A-B --out DIR [--jobs J]
//                    [--shrink-seconds S]
//   kivo_soak kills --count N --out DIR [--seed S]
//
// Prints what ran and every failure, with the path of its shortened reproduction script, and exits
// with 1 when anything failed.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "tests/soak/MonkeySoak.h"
#include "tests/soak/SaveKills.h"

namespace {

using kivo::soak::SoakConfig;
using kivo::soak::SoakResult;

// Returns 2 so that a caller can tell a bad command line from a failed soak, which exits with 1.
int usage() {
    std::fprintf(stderr,
                 "usage: kivo_soak monkey --kivo PROGRAM --assets DIR --events N --seeds A-B --out DIR "
                 "[--jobs J] [--shrink-seconds S]\n"
                 "       kivo_soak kills --count N --out DIR [--seed S]\n");
    return 2;
}

// "--name value" pairs after the mode word.
std::map<std::string, std::string> options(int argc, char** argv) {
    std::map<std::string, std::string> out;
    // Starts past the program and the mode word. A repeated name keeps its last value, and names
    // are not checked here, so an unknown one is ignored.
    for (int i = 2; i + 1 < argc; i += 2) out[argv[i]] = argv[i + 1];
    return out;
}

// Accepts the text only when the number uses all of it: "12" passes, "12x" and "" do not. `out` is
// written even on failure, so use it only after true.
bool toInt(const std::string& text, long& out) {
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return !text.empty() && end && *end == '\0';
}

int monkey(const std::map<std::string, std::string>& o) {
    SoakConfig config;
    // The values for jobs and shrink stand when their options are left out.
    long events = 0, first = 0, last = 0, jobs = 4, shrink = 120;
    const std::string seeds = o.count("--seeds") ? o.at("--seeds") : "";
    const size_t dash = seeds.find('-');
    // Each option is looked up with count() before at(), which throws on a missing name, so the
    // order matters. Seeds split at the first dash: "3-10" gives 3 and 10, while "-5" fails
    // because nothing stands before the dash.
    if (!o.count("--kivo") || !o.count("--assets") || !o.count("--out") || !o.count("--events") ||
        !toInt(o.at("--events"), events) || events <= 0 || dash == std::string::npos ||
        !toInt(seeds.substr(0, dash), first) || !toInt(seeds.substr(dash + 1), last) || last < first ||
        (o.count("--jobs") && (!toInt(o.at("--jobs"), jobs) || jobs <= 0)) ||
        (o.count("--shrink-seconds") && !toInt(o.at("--shrink-seconds"), shrink))) {
        return usage();
    }
    config.kivo = o.at("--kivo");
    config.assets = o.at("--assets");
    config.outDir = o.at("--out");
    config.events = static_cast<int>(events);
    config.shrinkSeconds = static_cast<int>(shrink);

    // One slot for each seed, both ends included: "3-10" makes 8. The vector is sized before the
    // threads start and does not grow, so workers can fill different slots without a lock.
    std::vector<SoakResult> results(static_cast<size_t>(last - first + 1));
    std::atomic<size_t> next{0};
    std::mutex printing;
    std::vector<std::thread> workers;
    // No more threads than seeds: 4 jobs for 2 seeds start 2 workers.
    for (long j = 0; j < std::min<long>(jobs, static_cast<long>(results.size())); ++j) {
        workers.emplace_back([&] {
            // The atomic increment hands each index to one worker. A worker ends when it draws an
            // index past the last slot.
            for (size_t i; (i = next++) < results.size();) {
                results[i] = kivo::soak::runMonkey(config, static_cast<uint64_t>(first) + i);
                const SoakResult& r = results[i];
                // Taken after the run, so only the printing is serialized and the games stay
                // parallel. These lines appear in the order runs finish.
                std::lock_guard<std::mutex> lock(printing);
                std::printf("seed %llu: %d events, %zu screens, %d restarts%s%s\n",
                            static_cast<unsigned long long>(r.seed), r.events, r.screens.size(), r.restarts,
                            r.failure.empty() ? "" : ", FAILED: ", r.failure.c_str());
                std::fflush(stdout);
            }
        });
    }
    // The workers hold references to this function's locals and write the results, so all must end
    // before the summary reads them.
    for (std::thread& t : workers) t.join();

    long total = 0;
    std::set<std::string> screens;
    int failed = 0;
    // Walks the slots in seed order, whichever run ended first, so the failure list does not
    // depend on thread timing.
    for (const SoakResult& r : results) {
        total += r.events;
        screens.insert(r.screens.begin(), r.screens.end());
        if (r.failure.empty()) continue;
        ++failed;
        std::printf("\nseed %llu: %s after %d events\n%s\nreproduction (%d lines): %s\n",
                    static_cast<unsigned long long>(r.seed), r.failure.c_str(), r.events, r.detail.c_str(),
                    r.reproductionLines, r.reproduction.c_str());
    }
    std::string names;
    for (const std::string& s : screens) names += (names.empty() ? "" : ", ") + s;
    std::printf("soak: %ld events over seeds %ld-%ld; %zu screens reached: %s\n", total, first, last,
                screens.size(), names.c_str());
    std::printf("soak: %d crashes, sanitizer reports or hangs\n", failed);
    // Counts seeds, not events: 8 seeds with one failure print "7 passed, 1 failed".
    std::printf("%ld passed, %d failed\n", static_cast<long>(results.size()) - failed, failed);
    return failed == 0 ? 0 : 1;
}

int kills(const std::map<std::string, std::string>& o, const std::string& self) {
    long count = 0, seed = 1;
    if (!o.count("--count") || !o.count("--out") || !toInt(o.at("--count"), count) || count <= 0 ||
        (o.count("--seed") && !toInt(o.at("--seed"), seed))) {
        return usage();
    }
    // The whole series counts as a single test below, passed or failed, however many kills were
    // asked for.
    const kivo::soak::KillResult r =
        kivo::soak::runSaveKills(self, o.at("--out"), static_cast<int>(count), static_cast<unsigned>(seed));
    std::printf("kills: %d kill -9 during saves, last generation %lld: %s\n", r.kills, r.lastGeneration,
                r.failure.empty() ? "every store opened, passed its integrity check and held one generation"
                                  : r.failure.c_str());
    std::printf("%d passed, %d failed\n", r.failure.empty() ? 1 : 0, r.failure.empty() ? 0 : 1);
    return r.failure.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string mode = argv[1];
    // Has to come before the parity check: program, mode and file make 3 arguments, which that
    // check would refuse.
    if (mode == "store-writer" && argc == 3) return kivo::soak::storeWriter(argv[2]);
    // Program and mode are two words and options come in pairs, so an odd count means a name
    // without its value.
    if ((argc % 2) != 0) return usage();
    if (mode == "monkey") return monkey(options(argc, argv));
    if (mode == "kills") {
        std::error_code ec;
        // The link gives the full path of the running program, which the child needs because
        // posix_spawn does not search PATH. If it cannot be read, argv[0] is used.
        const std::string self = std::filesystem::read_symlink("/proc/self/exe", ec).string();
        return kills(options(argc, argv), ec ? std::string(argv[0]) : self);
    }
    return usage();
}
