#include "GameRun.h"
#include "TestEngine.h"
#include "game/economy/UpgradeManager.h"
#include "platform/store/KeyValueStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

// The first real shop is won on the first try, as in casual games: the perfect bot, with the upgrades
// it owns on reaching the single room from an empty save (tools/difficulty derives them), passes the
// target in its first attempt. A change that makes the first shop harder fails here.
class FirstShop : public testing::TestWithParam<int>
{
};

TEST_P(FirstShop, IsWonOnTheFirstTry)
{
    TempDir dir;
    const auto save = dir.m_path / "save.db";
    const auto report = dir.m_path / "report.json";
    {
        auto store = platform::KeyValueStore::OpenFile(save);
        store->SetInt(UpgradeManager::EXPLOSION, 2);
        store->SetInt(UpgradeManager::CAR_UPGRADE, 3);
        store->SetInt(UpgradeManager::EARNINGS, 2);
        store->Save();
    }
    // The start screen, then 40 s and 3 s per time upgrade bought past the first.
    const GameRun run = RunGame({"--headless", "--fixed-dt", "--autoplay", "--level", "1", "--seed",
                                 std::to_string(GetParam()), "--seconds", "52", "--save", save.string(),
                                 "--report", report.string()});
    ASSERT_EQ(run.m_status, 0) << run.m_output;
    const nlohmann::json played = ReportWithoutFrameTimes(report);
    ASSERT_TRUE(played.is_object()) << run.m_output;
    ASSERT_FALSE(played["levels"].empty()) << played.dump(1);
    const nlohmann::json& first = played["levels"][0];
    EXPECT_EQ(first["scene"], "supermarket7 - single room");
    EXPECT_EQ(first["attempt"], 1);
    EXPECT_EQ(first["upgrades"], nlohmann::json({{"crowd", 2}, {"time", 3}, {"earnings", 2}}));
    EXPECT_EQ(first["completed"], true) << first.dump(1);
    EXPECT_GT(first["delivered"].get<int>(), first["target"].get<int>()) << first.dump(1);
}

INSTANTIATE_TEST_SUITE_P(Seeds, FirstShop, testing::Values(1, 2));
