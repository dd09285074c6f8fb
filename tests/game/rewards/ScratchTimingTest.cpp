/*
 * Prints how many milliseconds launching, building maps, switching and drawing take. It asserts
 * nothing and measures real time with a steady clock, so the figures depend on the machine.
 */
#include <chrono>
#include <cstdio>
#include "game/rewards/MapView.h"
#include "tests/game/rewards/RewardsFixture.h"
namespace kivo::test {
namespace {
class ScratchTiming : public GameFixture { protected: ScratchTiming() : GameFixture({360, 640}) {} };
TEST_F(ScratchTiming, T) {
    using C = std::chrono::steady_clock;
    auto t0 = C::now();
    launch();
    auto t1 = C::now();
    for (int i = 0; i < 3; ++i) { auto m = MapView::create(); }
    auto t2 = C::now();
    frames(60);
    auto t3 = C::now();
    KivoScreenManager::getInstance()->changeScene(SCENE_MAP, true);
    // 72 frames are 1.2 s of game time, long enough for the map view to be built. The next 60
    // frames therefore measure the map alone.
    frames(72);
    auto t4 = C::now();
    frames(60);
    auto t5 = C::now();
    auto ms = [](auto a, auto b) { return (long)std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count(); };
    printf("launch %ld, 3 maps %ld, 60 frames logo %ld, switch to map %ld, 60 frames map %ld\n", ms(t0,t1), ms(t1,t2), ms(t2,t3), ms(t3,t4), ms(t4,t5));
}
}
}
