#pragma once

#include <string>

namespace kivo::soak {

// Saves under kill -9: a writer process saves generation after generation into one settings store
// (every key of a save holds the generation's number, written in one commit, as a frame's writes
// are) and is killed at random moments. After each kill the file must open, pass SQLite's integrity
// check and hold one generation in every key, no older than the last save the writer saw land.
struct KillResult {
    int kills = 0;
    long long lastGeneration = 0;
    std::string failure;  // "" when every kill left a sound store
};

// `self` is this program, started as `self store-writer FILE`.
KillResult runSaveKills(const std::string& self, const std::string& dir, int kills, unsigned seed);

// The writer: saves forever, printing each generation once its commit returned.
int storeWriter(const std::string& file);

}  // namespace kivo::soak
