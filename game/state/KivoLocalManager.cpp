/*
 * Copies progress between memory (KivoData and KivoProgress) and the settings store, one key per
 * value. Reading and writing must build the same keys, or a saved value is not found again.
 * KivoProgress has already created the entries, so reading only fills in their fields. Reading has
 * to come before the first write, because a write stores whatever memory holds, start values
 * included.
 */
#include "game/state/KivoLocalManager.h"

#include <string>

#include "engine/app/App.h"
#include "engine/storage/SettingsStore.h"
#include "game/core/KivoSingleton.h"
#include "game/state/KivoData.h"
#include "game/state/KivoProgress.h"

namespace {
// The trophy with id 3 keeps its x under "trophy3_x". Changing the spelling would cut players off
// from their saved progress.
std::string key(const char* prefix, int id, const char* suffix) {
    return prefix + std::to_string(id) + suffix;
}
engine::SettingsStore& store() { return engine::App::current()->settings(); }
}  // namespace

KivoLocalManager* KivoLocalManager::getInstance() { return kivoSingleton<KivoLocalManager>(); }

void KivoLocalManager::onReadLocal() {
    engine::SettingsStore& s = store();
    KivoData* data = KivoData::getInstance();
    KivoProgress* progress = KivoProgress::getInstance();
    data->setCoinNum(s.getIntegerForKey("coin", 0));
    data->setRewardVideoStepNum(s.getIntegerForKey("rewardVideoStepNum", 0));

    for (MapEntry& e : progress->maps()) {
        // Step 1 is open whatever the store holds, so a new player has somewhere to begin; the
        // other steps stay closed when their key is missing.
        e.open = e.id == 1 ? true : s.getBoolForKey(key("map", e.id, "_open"), false);
        e.buyOpen = true;  // the stored buy-open flag is never read back
    }
    for (CollectionEntry& e : progress->collections()) {
        e.open = s.getBoolForKey(key("collection", e.id, "_open"), false);
    }
    // Achievements count from 1 and the array from 0, so "achievement1_reached" fills index 0.
    for (int n = 1; n <= kCollectAchievementCount; ++n) {
        progress->achievementsReached()[static_cast<size_t>(n - 1)] =
            s.getBoolForKey(key("achievement", n, "_reached"), false);
    }
    for (TrophyEntry& e : progress->trophies()) {
        // A missing place reads as (0, 0), which TrophyView takes as never placed.
        e.x = s.getIntegerForKey(key("trophy", e.id, "_x"), 0);
        e.y = s.getIntegerForKey(key("trophy", e.id, "_y"), 0);
        e.open = s.getBoolForKey(key("trophy", e.id, "_open"), false);
    }
}

void KivoLocalManager::onWriteLocal() {
    engine::SettingsStore& s = store();
    KivoData* data = KivoData::getInstance();
    KivoProgress* progress = KivoProgress::getInstance();
    s.setIntegerForKey("coin", data->getCoinNum());
    s.setIntegerForKey("rewardVideoStepNum", data->getRewardVideoStepNum());
    for (const MapEntry& e : progress->maps()) {
        s.setBoolForKey(key("map", e.id, "_open"), e.open);
        s.setBoolForKey(key("map", e.id, "_buy_open"), e.buyOpen);
    }
    for (const CollectionEntry& e : progress->collections()) {
        s.setBoolForKey(key("collection", e.id, "_open"), e.open);
    }
    for (int n = 1; n <= kCollectAchievementCount; ++n) {
        s.setBoolForKey(key("achievement", n, "_reached"),
                        progress->achievementsReached()[static_cast<size_t>(n - 1)]);
    }
    for (const TrophyEntry& e : progress->trophies()) {
        s.setIntegerForKey(key("trophy", e.id, "_x"), e.x);
        s.setIntegerForKey(key("trophy", e.id, "_y"), e.y);
        s.setBoolForKey(key("trophy", e.id, "_open"), e.open);
    }
}
