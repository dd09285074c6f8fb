#include "game/state/KivoLocalManager.h"

#include <string>

#include "engine/app/App.h"
#include "engine/storage/SettingsStore.h"
#include "game/app/KivoSingleton.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapManager.h"
#include "game/rewards/TrophyManager.h"
#include "game/state/KivoData.h"

namespace {
std::string key(const char* prefix, int id, const char* suffix) {
    return prefix + std::to_string(id) + suffix;
}
engine::SettingsStore& store() { return engine::App::current()->settings(); }
}  // namespace

KivoLocalManager* KivoLocalManager::getInstance() { return kivoSingleton<KivoLocalManager>(); }

void KivoLocalManager::onReadLocal() {
    engine::SettingsStore& s = store();
    KivoData* data = KivoData::getInstance();
    data->setCoinNum(s.getIntegerForKey("coin", 0));
    data->setRewardVideoStepNum(s.getIntegerForKey("rewardVideoStepNum", 0));

    for (MapEntry& e : MapManager::getInstance()->entries()) {
        e.open = e.id == 1 ? true : s.getBoolForKey(key("map", e.id, "_open"), false);
        e.buyOpen = true;  // the stored buy-open flag is never read back
    }
    for (CollectionEntry& e : CollectionManager::getInstance()->entries()) {
        e.open = s.getBoolForKey(key("collection", e.id, "_open"), false);
    }
    CollectionManager* collection = CollectionManager::getInstance();
    for (int n = 1; n <= kCollectAchievementCount; ++n) {
        auto achievement = static_cast<CollectAchievement>(n);
        collection->setAchievementReached(achievement,
                                          s.getBoolForKey(key("achievement", n, "_reached"), false));
    }
    for (TrophyEntry& e : TrophyManager::getInstance()->entries()) {
        e.x = s.getIntegerForKey(key("trophy", e.id, "_x"), 0);
        e.y = s.getIntegerForKey(key("trophy", e.id, "_y"), 0);
        e.open = s.getBoolForKey(key("trophy", e.id, "_open"), false);
    }
}

void KivoLocalManager::onWriteLocal() {
    engine::SettingsStore& s = store();
    KivoData* data = KivoData::getInstance();
    s.setIntegerForKey("coin", data->getCoinNum());
    s.setIntegerForKey("rewardVideoStepNum", data->getRewardVideoStepNum());
    for (const MapEntry& e : MapManager::getInstance()->entries()) {
        s.setBoolForKey(key("map", e.id, "_open"), e.open);
        s.setBoolForKey(key("map", e.id, "_buy_open"), e.buyOpen);
    }
    for (const CollectionEntry& e : CollectionManager::getInstance()->entries()) {
        s.setBoolForKey(key("collection", e.id, "_open"), e.open);
    }
    const CollectionManager* collection = CollectionManager::getInstance();
    for (int n = 1; n <= kCollectAchievementCount; ++n) {
        s.setBoolForKey(key("achievement", n, "_reached"),
                        collection->getIsAchievementReached(static_cast<CollectAchievement>(n)));
    }
    for (const TrophyEntry& e : TrophyManager::getInstance()->entries()) {
        s.setIntegerForKey(key("trophy", e.id, "_x"), e.x);
        s.setIntegerForKey(key("trophy", e.id, "_y"), e.y);
        s.setBoolForKey(key("trophy", e.id, "_open"), e.open);
    }
}
