/*
 * Checks how upgrades are priced, stored and announced. The price tests build cost curves by hand,
 * first against the bare price function and then through the manager, which picks a curve by
 * upgrade type. The level tests seed or read the engine's key-value store and count the crowd
 * event. The last two tests use the shipped curve assets, once loaded directly and once wired in
 * by a scene file. Apart from the pure price test, each creates a TestEngine before it asks for
 * the manager.
 */
#include "game/economy/UpgradeManager.h"
#include "TestEngine.h"
#include "game/economy/EconomyRules.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "platform/data/DataLoader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <memory>

namespace
{

using Type = UpgradeManager::Type;

constexpr int MAX_INT = std::numeric_limits<int>::max();
constexpr int MIN_INT = std::numeric_limits<int>::min();
// A type value outside the three upgrades. The tests expect it to read as level 0, to cost
// MAX_INT, and to leave the levels and the crowd event alone when upgraded.
constexpr Type OUTSIDE = static_cast<Type>(3);

std::shared_ptr<const UpgradeCost> Curve(int startValue, int startIncrement, int startLevelExp, float expRate)
{
    auto curve = std::make_shared<UpgradeCost>();
    curve->startValue = startValue;
    curve->startIncrement = startIncrement;
    curve->startLevelExp = startLevelExp;
    curve->expRate = expRate;
    return curve;
}

// Counts crowd events for as long as it lives. The destructor must name the same receiver and
// handler as the constructor, because the hub outlives the test and would otherwise keep a pointer
// to a dead local object.
struct CrowdUpgrades
{
    CrowdUpgrades() { GameplayEvents::CrowdUpgraded.Subscribe(this, &CrowdUpgrades::OnUpgraded); }
    ~CrowdUpgrades() { GameplayEvents::CrowdUpgraded.Unsubscribe(this, &CrowdUpgrades::OnUpgraded); }
    void OnUpgraded() { ++m_count; }
    int m_count = 0;
};

TEST(UpgradeManager, PriceFollowsTheCostCurve)
{
    struct Case
    {
        int m_startValue, m_startIncrement, m_startLevelExp;
        float m_expRate;
        int m_level;
        int m_expected;
    };
    // Levels of 1 and below cost the start value. With 100/50/3/1.5 the steps to levels 2 and 3
    // add 50 each. From level 3 on a step is price * 1.5 + 50: 200 gives 350, then 575, then
    // 912.5. The fraction is cut only in the result, so level 7 is 912.5 * 1.5 + 50 = 1418.75,
    // reported as 1418.
    const Case cases[] = {
        // Linear up to the third step, then each step multiplies first; fractions carry over.
        {100, 50, 3, 1.5f, -4, 100},
        {100, 50, 3, 1.5f, 0, 100},
        {100, 50, 3, 1.5f, 1, 100},
        {100, 50, 3, 1.5f, 2, 150},
        {100, 50, 3, 1.5f, 3, 200},
        {100, 50, 3, 1.5f, 4, 350},
        {100, 50, 3, 1.5f, 5, 575},
        {100, 50, 3, 1.5f, 6, 912},
        {100, 50, 3, 1.5f, 7, 1418},
        {100, 50, 3, 1.5f, 8, 2178},
        // Multiplying from the very first step.
        {100, 0, 1, 2.0f, 2, 200},
        {100, 0, 1, 2.0f, 3, 400},
        // Beyond the 32-bit range the price stops at its ends.
        {100, 0, 1, 10.0f, 12, MAX_INT},
        {1'000'000'000, 1'000'000'000, 100, 1.0f, 3, MAX_INT},
        {0, -1'500'000'000, 100, 1.0f, 3, MIN_INT},
        // Single precision: 2^24 + 1 rounds back to 2^24.
        {16'777'216, 1, 100, 1.0f, 2, 16'777'216},
    };
    for (const Case& c : cases)
    {
        const auto curve = Curve(c.m_startValue, c.m_startIncrement, c.m_startLevelExp, c.m_expRate);
        EXPECT_EQ(economy::UpgradePrice(*curve, c.m_level), c.m_expected)
            << c.m_startValue << "/" << c.m_startIncrement << "/" << c.m_startLevelExp << "/" << c.m_expRate
            << " at level " << c.m_level;
    }
}

TEST(UpgradeManager, FreshInstallStandsAtLevelOneAndPricesEachTypeFromItsOwnCurve)
{
    TestEngine engine;
    UpgradeManager* manager = UpgradeManager::Instance();
    // The three curves differ in every value that matters here, so a mixed-up type shows at both
    // levels. Level 2 multiplies at once: 300 * 2 + 10 = 610, 100 * 3 + 20 = 320 and 200 * 4 + 30
    // = 830.
    manager->m_crowdCost = Curve(300, 10, 1, 2.0f);
    manager->m_timeCost = Curve(100, 20, 1, 3.0f);
    manager->m_offlineCost = Curve(200, 30, 1, 4.0f);

    for (Type type : {Type::CROWD, Type::TIME, Type::EARNINGS})
        EXPECT_EQ(manager->GetLevel(type), 1) << static_cast<int>(type);
    EXPECT_EQ(manager->GetCost(1, Type::CROWD), 300);
    EXPECT_EQ(manager->GetCost(1, Type::TIME), 100);
    EXPECT_EQ(manager->GetCost(1, Type::EARNINGS), 200);
    EXPECT_EQ(manager->GetCost(2, Type::CROWD), 610);
    EXPECT_EQ(manager->GetCost(2, Type::TIME), 320);
    EXPECT_EQ(manager->GetCost(2, Type::EARNINGS), 830);
    // Earnings are three per minute for each earnings level, so level 1 gives 3; later tests
    // expect 12 at level 4 and 9 at level 3.
    EXPECT_EQ(manager->GetEarningsPerMinute(), 3);

    EXPECT_EQ(manager->GetLevel(OUTSIDE), 0);
}

// A missing curve must never make an upgrade free.
TEST(UpgradeManager, WithoutACurveTheUpgradeIsUnaffordable)
{
    TestEngine engine;
    UpgradeManager* manager = UpgradeManager::Instance();
    // Only the crowd curve is set, so the time and earnings lookups below find none, and OUTSIDE
    // has no curve to find.
    manager->m_crowdCost = Curve(300, 10, 1, 2.0f);

    EXPECT_EQ(manager->GetCost(1, Type::TIME), MAX_INT);
    EXPECT_EQ(manager->GetCost(4, Type::EARNINGS), MAX_INT);
    EXPECT_EQ(manager->GetCost(1, OUTSIDE), MAX_INT);
}

TEST(UpgradeManager, LoadsTheStoredLevels)
{
    TestEngine engine;
    // The levels go into the store before the first Instance() call, so they are there whenever
    // the manager reads them. The three values differ, so a swapped key would show.
    engine->Store().SetInt("explosion", 7);
    engine->Store().SetInt("car_upgrade", 3);
    engine->Store().SetInt("earnings", 4);
    UpgradeManager* manager = UpgradeManager::Instance();

    EXPECT_EQ(manager->GetLevel(Type::CROWD), 7);
    EXPECT_EQ(manager->GetLevel(Type::TIME), 3);
    EXPECT_EQ(manager->GetLevel(Type::EARNINGS), 4);
    EXPECT_EQ(manager->GetEarningsPerMinute(), 12);
}

TEST(UpgradeManager, UpgradeRaisesOneLevelAndStoresIt)
{
    TestEngine engine;
    UpgradeManager* manager = UpgradeManager::Instance();
    CrowdUpgrades crowd;

    manager->Upgrade(Type::TIME);
    manager->Upgrade(Type::EARNINGS);
    manager->Upgrade(Type::EARNINGS);
    // Time and earnings upgrades must not raise the crowd event; only the crowd upgrade that
    // follows does.
    EXPECT_EQ(crowd.m_count, 0);
    manager->Upgrade(Type::CROWD);
    EXPECT_EQ(crowd.m_count, 1);
    manager->Upgrade(OUTSIDE);

    EXPECT_EQ(manager->GetLevel(Type::CROWD), 2);
    EXPECT_EQ(manager->GetLevel(Type::TIME), 2);
    EXPECT_EQ(manager->GetLevel(Type::EARNINGS), 3);
    EXPECT_EQ(manager->GetEarningsPerMinute(), 9);
    // The default of -1 is no valid level, so a key that was never written fails the check instead
    // of passing by chance.
    EXPECT_EQ(engine->Store().GetInt("explosion", -1), 2);
    EXPECT_EQ(engine->Store().GetInt("car_upgrade", -1), 2);
    EXPECT_EQ(engine->Store().GetInt("earnings", -1), 3);
    EXPECT_EQ(crowd.m_count, 1);
}

TEST(UpgradeManager, CrowdStopsAtTheLargestCrowd)
{
    TestEngine engine;
    ASSERT_EQ(GameManager::MaxCrowdLevel(), 48);
    // One below the cap: the first upgrade reaches 48, and the second must change neither level
    // nor store and must not send the event again.
    engine->Store().SetInt("explosion", 47);
    UpgradeManager* manager = UpgradeManager::Instance();
    CrowdUpgrades crowd;

    manager->Upgrade(Type::CROWD);
    manager->Upgrade(Type::CROWD);

    EXPECT_EQ(manager->GetLevel(Type::CROWD), 48);
    EXPECT_EQ(engine->Store().GetInt("explosion", -1), 48);
    EXPECT_EQ(crowd.m_count, 1);
}

// The shipped tuning: every level costs more than the last, and at every level a bigger crowd costs
// more than better offline earnings, which cost more than extra time.
TEST(UpgradeAssets, ShippedCurvesLoadAndKeepTheirOrder)
{
    TestEngine engine;
    auto crowd = engine->Data().LoadAsset<UpgradeCost>("upgrades/crowd");
    auto time = engine->Data().LoadAsset<UpgradeCost>("upgrades/time");
    auto earnings = engine->Data().LoadAsset<UpgradeCost>("upgrades/earnings");
    ASSERT_TRUE(crowd && time && earnings);

    UpgradeManager* manager = UpgradeManager::Instance();
    manager->m_crowdCost = crowd;
    manager->m_timeCost = time;
    manager->m_offlineCost = earnings;
    // Starting from zero makes the first comparison also prove that the level 1 prices are
    // positive.
    int previous[3] = {0, 0, 0};
    for (int level = 1; level <= GameManager::MaxCrowdLevel(); ++level)
    {
        // The order is crowd, earnings, time, from dearest to cheapest, and the index is what the
        // failure messages call the curve.
        const int prices[3] = {manager->GetCost(level, Type::CROWD), manager->GetCost(level, Type::EARNINGS),
                               manager->GetCost(level, Type::TIME)};
        EXPECT_GT(prices[0], prices[1]) << "level " << level;
        EXPECT_GT(prices[1], prices[2]) << "level " << level;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_GT(prices[i], previous[i]) << "curve " << i << " level " << level;
            // MAX_INT is both the clamped price and the answer for a missing curve, so a shipped
            // price must stay below it.
            EXPECT_LT(prices[i], MAX_INT) << "curve " << i << " level " << level;
            previous[i] = prices[i];
        }
    }
}

// The main scene names the curves by asset path.
TEST(UpgradeAssets, SceneDataSetsTheCurvesByPath)
{
    TempDir dir;
    // The link lets the asset paths resolve to the shipped curves while the scene itself comes
    // from the temporary folder.
    std::filesystem::create_directory_symlink(std::filesystem::path(AISLEMOB_DATA_DIR) / "assets",
                                              dir.m_path / "assets");
    std::filesystem::create_directories(dir.m_path / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the engine loads it.
    std::ofstream(dir.m_path / "scenes" / "Economy.json")
        << R"({"objects": [{"name": "Managers", "components": [
        {"type": "UpgradeManager", "m_crowdCost": "upgrades/crowd", "m_timeCost": "upgrades/time",
         "m_offlineCost": "upgrades/earnings"}]}]})";
    TestEngine engine(dir.m_path);
    engine->LoadScene("Economy", platform::LoadMode::SINGLE);
    engine.Frames(1);

    UpgradeManager* manager = UpgradeManager::Instance();
    // The other tests get a manager from Instance() without loading a scene, so this check is
    // needed to show that the one found here came from the scene data.
    EXPECT_FALSE(UpgradeManager::IsTemporaryInstance());
    ASSERT_TRUE(manager->m_crowdCost && manager->m_timeCost && manager->m_offlineCost);
    EXPECT_EQ(manager->m_crowdCost->AssetPath(), "upgrades/crowd");
    EXPECT_EQ(manager->m_timeCost->AssetPath(), "upgrades/time");
    EXPECT_EQ(manager->m_offlineCost->AssetPath(), "upgrades/earnings");
    EXPECT_EQ(manager->GetCost(1, Type::CROWD), manager->m_crowdCost->startValue);
}

} // namespace
