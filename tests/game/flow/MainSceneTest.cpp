/*
 * Loads the shipped main scene on a fresh engine and checks its managers and its levels. The first
 * test looks at the managers as they stand two frames after the load, with an empty bank and
 * upgrades at their first level. The second starts from MainSceneWithoutItsLevel, then generates
 * and cleans the rows of the level table one after another.
 */
#include "MainSceneLevels.h"
#include "TestEngine.h"
#include "game/LevelTable.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/ScenarioManager.h"

#include <gtest/gtest.h>

// The shipped data: the main scene brings up the managers wired to their assets, and every level
// scene of the table loads with its chunk.
TEST(MainScene, BringsUpTheManagersWithTheirData)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(2);
    auto* scenarios = ZendriGameplay::ScenarioManager::Instance();
    ASSERT_NE(scenarios, nullptr);
    EXPECT_FALSE(ZendriGameplay::ScenarioManager::IsTemporaryInstance());
    EXPECT_EQ(scenarios->m_loader, ZendriGameplay::ScenarioManager::Loader::LOAD_SIMPLE);
    auto* upgrades = UpgradeManager::Instance();
    ASSERT_NE(upgrades, nullptr);
    EXPECT_FALSE(UpgradeManager::IsTemporaryInstance());
    for (auto type :
         {UpgradeManager::Type::CROWD, UpgradeManager::Type::TIME, UpgradeManager::Type::EARNINGS})
    {
        EXPECT_EQ(upgrades->GetLevel(type), 1);
        EXPECT_GT(upgrades->GetCost(1, type), 0);
        // Compares the two ends of a span, level 1 against level 10, so a flat or falling price
        // curve fails.
        EXPECT_LT(upgrades->GetCost(1, type), upgrades->GetCost(10, type));
    }
    EXPECT_EQ(ZendriGameplay::SimpleBank::Instance()->Money(), 0);
}

TEST(MainScene, EveryLevelSceneLoadsWithItsChunk)
{
    TestEngine e;
    auto* scenarios = MainSceneWithoutItsLevel(e);
    for (int level = 0; level < LevelTable::Load(e->Data())->Count(); ++level)
    {
        bool loaded = false;
        scenarios->GenerateScenario(
            level, [&] { loaded = true; }, false);
        ASSERT_TRUE(e.RunUntil([&] { return loaded; }, 5)) << level;
        EXPECT_EQ(scenarios->GetChunksForLevel(level).size(), 1u) << level;
        bool cleaned = false;
        // Cleaning before the next turn keeps levels from piling up in the scene while the loop
        // walks the table.
        scenarios->CleanScenario(level, [&] { cleaned = true; });
        ASSERT_TRUE(e.RunUntil([&] { return cleaned; }, 5));
    }
    EXPECT_TRUE(e->CanLoadScene("Template"));
}
