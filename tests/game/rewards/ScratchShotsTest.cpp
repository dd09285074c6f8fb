/*
 * Walks through the map, the trophy opening, the trophy room, the album and the card flight at 720
 * x 1280 and writes a picture at each stop. It asserts nothing, so the pictures have to be looked
 * at. The order matters, since each stop builds on the screen and the rewards left by the one
 * before.
 */
#include "game/app/KivoButtonLayer.h"
#include "game/rewards/CollectionManager.h"
#include "game/rewards/MapView.h"
#include "game/rewards/TrophyManager.h"
#include "game/rewards/TrophyView.h"
#include "tests/game/rewards/RewardsFixture.h"
namespace kivo::test {
namespace {
class ScratchShots : public RewardsFixture { protected: ScratchShots() : RewardsFixture({720, 1280}) {} };
TEST_F(ScratchShots, All) {
    enter<MapView>(SCENE_MAP);
    advance(1.0);
    test().writePng("/tmp/rw-shots/map.png");
    for (int id : {1, 2, 4}) TrophyManager::getInstance()->onOpenTrophy(id);
    // Clears the waiting number left by trophies 1, 2 and 4, so that trophy 3 is the one
    // celebrated.
    TrophyManager::getInstance()->setNewOpenTrophy(0);
    TrophyManager::getInstance()->onOpenTrophy(3);
    test().tap("ditu/step/step[1]");
    advance(2.0);
    test().writePng("/tmp/rw-shots/open.png");
    advance(4.0);
    test().writePng("/tmp/rw-shots/trophy.png");
    for (int id : {1, 3, 5, 8}) CollectionManager::getInstance()->entries()[id - 1].open = true;
    KivoButtonLayer::getInstance()->onCollect(nullptr);
    advance(1.0);
    test().writePng("/tmp/rw-shots/album.png");
    test().tap("collection/card[3]");
    advance(1.0);
    test().writePng("/tmp/rw-shots/album_big.png");
    CollectionManager::getInstance()->setNewOpenCollection(5);
    enter<MapView>(SCENE_MAP);
    advance(1.0);
    test().writePng("/tmp/rw-shots/card.png");
    // The view is about 0.1 s old when enter() returns, so 0.1 + 1.0 + 3.4 makes 4.5 s, the middle
    // of the flight.
    advance(3.4);
    test().writePng("/tmp/rw-shots/card_fly.png");
}
}
}
