#include "GameRun.h"
#include "TestEngine.h"
#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/UpgradeManager.h"
#include "platform/data/DataLoader.h"
#include "platform/store/KeyValueStore.h"

#include <csignal>
#include <gtest/gtest.h>

// The real game's bot run, killed after each commit of its save: whatever moment the process dies,
// the money the player owns (the wallet, the trip's earnings not banked yet and the price of every
// upgrade level held) is never less than after the commit before.
namespace
{
namespace fs = std::filesystem;
using ZendriGameplay::KeyValueStoreExtension;

const std::vector<std::string> BOT_RUN = {"--headless", "--fixed-dt", "--autoplay", "--seed",
                                          "1",          "--seconds",  "120",        "--reset-save"};

std::vector<std::string> Preloaded(std::vector<std::string> environment)
{
    const char* preload = std::getenv("LD_PRELOAD");
    environment.push_back(std::string("LD_PRELOAD=") + AISLEMOB_TEST_SHIM +
                          (preload ? std::string(":") + preload : ""));
    // A sanitizer build wants its runtime first; the plain shim before it is harmless.
    const char* asan = std::getenv("ASAN_OPTIONS");
    environment.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") +
                          "verify_asan_link_order=0");
    return environment;
}

struct Holdings
{
    int64_t m_wallet = 0;
    int64_t m_trip = 0;
    int m_levels[3] = {1, 1, 1};
    int64_t m_upgradesPrice = 0;

    int64_t Owned() const { return m_wallet + m_trip + m_upgradesPrice; }
    bool operator==(const Holdings&) const = default;
};

class KilledAfterCommit : public ::testing::Test
{
protected:
    // What a save holds, read through the game's own store (which recovers its write-ahead log).
    Holdings Read(const fs::path& save)
    {
        auto store = platform::KeyValueStore::OpenFile(save);
        Holdings h;
        h.m_wallet = KeyValueStoreExtension::GetLong(*store, "Bank", 0);
        h.m_trip = KeyValueStoreExtension::GetLong(*store, "Resource_current_shoppig", 0);
        const char* keys[3] = {UpgradeManager::EXPLOSION, UpgradeManager::CAR_UPGRADE,
                               UpgradeManager::EARNINGS};
        for (int type = 0; type < 3; ++type)
        {
            h.m_levels[type] = KeyValueStoreExtension::GetIntInRange(*store, keys[type], 1, 1, 1000);
            for (int level = 1; level < h.m_levels[type]; ++level)
                h.m_upgradesPrice += economy::UpgradePrice(*m_curves[type], level);
        }
        return h;
    }

    TempDir m_dir;
    TestEngine m_engine;
    std::shared_ptr<const UpgradeCost> m_curves[3] = {
        m_engine->Data().LoadAsset<UpgradeCost>("upgrades/crowd"),
        m_engine->Data().LoadAsset<UpgradeCost>("upgrades/time"),
        m_engine->Data().LoadAsset<UpgradeCost>("upgrades/earnings")};
};
} // namespace

TEST_F(KilledAfterCommit, NeverLeavesLessMoneyOwnedThanTheCommitBefore)
{
    // One run leaves a copy of its save after every commit: what a kill at that moment leaves.
    const fs::path copies = m_dir.m_path / "copies";
    fs::create_directories(copies);
    const fs::path save = m_dir.m_path / "save.db";
    std::vector<std::string> args = BOT_RUN;
    args.insert(args.end(), {"--save", save.string(), "--report", (m_dir.m_path / "report.json").string()});
    const GameRun run = RunGame(args, Preloaded({"AISLEMOB_TEST_COPY_COMMITS=" + copies.string()}));
    ASSERT_EQ(run.m_status, 0) << run.m_output;
    const nlohmann::json wallet = ReportWithoutFrameTimes(m_dir.m_path / "report.json")["wallet"];
    // The run banks trips and buys upgrades, or it would show nothing.
    ASSERT_GT(wallet.value("spent", 0), 0) << wallet;

    std::vector<Holdings> after{Holdings{}};
    size_t firstBank = 0;
    size_t firstBuy = 0;
    for (size_t commit = 1; fs::exists(copies / (std::to_string(commit) + ".db")); ++commit)
    {
        const Holdings now = Read(copies / (std::to_string(commit) + ".db"));
        const Holdings& before = after.back();
        EXPECT_GE(now.Owned(), before.Owned())
            << "killed after commit " << commit << ": wallet " << now.m_wallet << " trip " << now.m_trip
            << " upgrades " << now.m_upgradesPrice << ", after the one before: wallet " << before.m_wallet
            << " trip " << before.m_trip << " upgrades " << before.m_upgradesPrice;
        if (!firstBank && now.m_wallet > before.m_wallet)
            firstBank = commit;
        if (!firstBuy && now.m_upgradesPrice > before.m_upgradesPrice)
            firstBuy = commit;
        after.push_back(now);
    }
    ASSERT_GT(after.size(), 20u) << "commits seen: " << after.size() - 1;
    EXPECT_EQ(after.back().m_wallet + after.back().m_trip, wallet.value("end", -1)) << wallet;
    ASSERT_TRUE(firstBank && firstBuy);

    // Real kills at the first bank and the first purchase leave those copies' holdings, and the
    // game restarted on such a save starts with them.
    for (size_t commit : {firstBank, firstBuy})
    {
        SCOPED_TRACE("killed after commit " + std::to_string(commit));
        const fs::path killed = m_dir.m_path / ("killed-" + std::to_string(commit) + ".db");
        std::vector<std::string> killedArgs = BOT_RUN;
        killedArgs.insert(killedArgs.end(), {"--save", killed.string()});
        const GameRun kill =
            RunGame(killedArgs, Preloaded({"AISLEMOB_TEST_KILL_AFTER_COMMIT=" + std::to_string(commit)}));
        ASSERT_EQ(kill.m_signal, SIGKILL) << kill.m_output;
        EXPECT_TRUE(Read(killed) == after[commit]);
        const fs::path report = m_dir.m_path / "restart.json";
        const GameRun restart = RunGame({"--headless", "--fixed-dt", "--frames", "2", "--save",
                                         killed.string(), "--report", report.string()});
        ASSERT_EQ(restart.m_status, 0) << restart.m_output;
        EXPECT_EQ(ReportWithoutFrameTimes(report)["wallet"].value("start", -1),
                  after[commit].m_wallet + after[commit].m_trip);
    }
}
