/*
 * One function plays the writer and another starts it as a child process, kills it and inspects
 * the store it left. They share just the database file and the writer's stdout, where a printed
 * number is the proof that a generation was committed. The file stays in place from kill to kill,
 * so a new writer carries on from the generation it finds there. The highest number read so far is
 * the floor for the next check, and the first check that fails ends the run.
 */
#include "tests/soak/SaveKills.h"

#include <sqlite3.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <thread>

#include "engine/storage/SettingsStore.h"
#include "tests/support/ChildProcess.h"

namespace kivo::soak {
namespace {

// Writer and checker both count to this, so they must agree; with many keys in a save, a
// half-applied one shows as two different numbers.
constexpr int kKeys = 40;

std::string keyName(int i) { return "item" + std::to_string(i) + "_open"; }

// "" when the file is sound and holds one generation no older than `atLeast`; else what is wrong.
std::string checkStore(const std::string& file, long long atLeast, long long& generation) {
    sqlite3* db = nullptr;
    // Write access lets SQLite roll back or recover what a killed writer left unfinished. Without
    // the create flag a missing file is an error, not a new empty store.
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return "the store does not open";
    }
    std::string problem;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
        const auto* verdict = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        if (verdict == nullptr || std::string(verdict) != "ok")
            problem = "integrity check: " + std::string(verdict ? verdict : "");
    } else {
        problem = std::string("integrity check cannot run: ") + sqlite3_errmsg(db);
    }
    // Must come before the handle is reused and before the close, which a live statement would
    // block.
    sqlite3_finalize(stmt);
    std::map<std::string, long long> rows;
    if (problem.empty() &&
        sqlite3_prepare_v2(db, "SELECT key, value FROM settings", -1, &stmt, nullptr) == SQLITE_OK) {
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] = sqlite3_column_int64(stmt, 1);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    if (!problem.empty()) return problem;
    // Absent keys count as 0 here and below, so a store with no rows is consistent in itself and
    // is left to the age check.
    generation = rows.count("generation") ? rows["generation"] : 0;
    for (int i = 0; i < kKeys; ++i) {
        const auto it = rows.find(keyName(i));
        const long long value = it == rows.end() ? 0 : it->second;
        if (value != generation) {
            return "mixed generations: " + keyName(i) + " = " + std::to_string(value) +
                   ", generation = " + std::to_string(generation);
        }
    }
    // Newer is fine, since a kill can land between commit and print: with 7 reported, a store at 8
    // passes and one at 6 has lost a save.
    if (generation < atLeast) {
        return "lost a save: generation " + std::to_string(generation) + " after " + std::to_string(atLeast) +
               " was reported saved";
    }
    return "";
}

}  // namespace

int storeWriter(const std::string& file) {
    engine::SettingsStore store(file);
    for (int generation = store.getIntegerForKey("generation") + 1;; ++generation) {
        for (int i = 0; i < kKeys; ++i) store.setIntegerForKey(keyName(i), generation);
        store.setIntegerForKey("generation", generation);
        store.commit();
        // Writes still pending after the commit mean the save did not land, so the writer exits
        // without reporting it.
        if (store.hasPendingWrites()) return 1;
        std::printf("%d\n", generation);
        // Stdout is a pipe here and so fully buffered; without the flush a kill would take
        // finished reports with it.
        std::fflush(stdout);
    }
}

KillResult runSaveKills(const std::string& self, const std::string& dir, int kills, unsigned seed) {
    KillResult result;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string file = dir + "/settings.db";
    std::mt19937 random(seed);
    long long saved = 0;  // the last generation the writer reported saved
    for (int k = 0; k < kills; ++k) {
        kivo::test::ChildProcess writer({self, "store-writer", file});
        if (!writer.started()) {
            result.failure = "cannot start the writer";
            return result;
        }
        // Wait for the first save, then let it run a random while: the kill lands anywhere in a save.
        const std::string first = writer.readLine(30000);
        if (first.empty()) {
            result.failure = "the writer saved nothing";
            return result;
        }
        saved = std::max(saved, std::stoll(first));
        std::this_thread::sleep_for(
            std::chrono::microseconds(std::uniform_int_distribution<int>(0, 60000)(random)));
        // This also waits for the process to end, so it no longer holds the file when the check
        // opens it.
        writer.kill(SIGKILL);
        // Whatever it printed before it died had landed.
        for (std::string line; !(line = writer.readLine(100)).empty();)
            saved = std::max(saved, std::stoll(line));
        ++result.kills;
        long long generation = 0;
        const std::string problem = checkStore(file, saved, generation);
        if (!problem.empty()) {
            result.failure = "after kill " + std::to_string(k + 1) + ": " + problem;
            return result;
        }
        result.lastGeneration = generation;
    }
    return result;
}

}  // namespace kivo::soak
