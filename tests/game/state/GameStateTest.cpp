/*
 * Launches the game through the fixture and compares what the KivoData singleton holds right
 * afterwards with a table of expected numbers, then checks its flags and two pointers one by one.
 */
#include <gtest/gtest.h>

#include "game/state/KivoData.h"
#include "tests/game/GameFixture.h"

namespace kivo::test {
namespace {

class GameStateTest : public GameFixture {};

TEST_F(GameStateTest, ChoicesStartFromTheirDefaultsAtLaunch) {
    launch();
    KivoData* data = KivoData::getInstance();
    struct Case {
        const char* name;
        int value;
        int expected;
    };
    // The getters run while the table is built, so value is a copy taken at launch. Dress 3 stands
    // beside top 1 and bottom 1 here; it is the opening of the dress-up screen that sets those two
    // to 0.
    const Case cases[] = {
        {"ShaBu", data->getShaBu(), 0},
        {"QiuPai", data->getQiuPai(), 0},
        {"ToolType", data->getToolType(), 0},
        {"XiMianNai", data->getXiMianNai(), 0},
        {"MeiMao1", data->getMeiMao1(), 1},
        {"JieMao1", data->getJieMao1(), 1},
        {"YanYing", data->getYanYing(), 1},
        {"YanXian", data->getYanXian(), 1},
        {"TongKong", data->getTongKong(), 1},
        {"SaiHong", data->getSaiHong(), 1},
        {"KouHong", data->getKouHong(), 3},
        {"TouFa", data->getTouFa(), 1},
        {"TouShi", data->getTouShi(), 0},
        {"YiFu", data->getYiFu(), 3},
        {"ShangYi", data->getShangYi(), 1},
        {"XiaYi", data->getXiaYi(), 1},
        {"WaZi", data->getWaZi(), 0},
        {"Shoe", data->getShoe(), 1},
        {"XiangLian", data->getXiangLian(), 0},
        {"ErHuan", data->getErHuan(), 0},
        {"ShouChi", data->getShouChi(), 0},
        {"CoinNum", data->getCoinNum(), 0},
        {"RewardVideoStepNum", data->getRewardVideoStepNum(), 0},
    };
    for (const Case& c : cases) {
        // The comparison below prints two bare numbers on failure, so the trace supplies the name
        // of the choice.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value, c.expected);
    }
    EXPECT_FALSE(data->getIsCommon());
    EXPECT_FALSE(data->getBannerVisible());
    EXPECT_FALSE(data->getRewardVideoSuccess());
    EXPECT_EQ(data->getSaveFace(), nullptr);
    EXPECT_EQ(data->getOpenLock(), nullptr);
}

}  // namespace
}  // namespace kivo::test
