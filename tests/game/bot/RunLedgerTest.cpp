#include "game/bot/RunLedger.h"
#include "../flow/FlowFixture.h"
#include "game/bot/AutoPlayer.h"
#include "game/economy/UpgradeManager.h"
#include "platform/physics/Rigidbody.h"

#include <cstdio>
#include <fstream>
#include <sys/wait.h>

TEST(RunLedger, CountsAttemptsAndAddsUpOnlyWhenEveryCoinIsAccountedFor)
{
    RunLedger books;
    books.WalletAtStart(500);
    books.LevelStarted(1, "shop", 300, 10.0, {2, 4, 1});
    books.Credited(120);
    books.Fell(2);
    books.SteeredStill(1.25);
    books.Credited(80);
    books.Fell(1);
    books.PlayEnded(50.0);
    books.Credited(999); // after the time-out: the wallet's, not the level's
    books.Fell(4);
    books.SteeredStill(3.0);
    books.LevelStarted(1, "shop", 300, 70.0);
    books.LevelCompleted();
    books.LevelStarted(2, "other shop", 800, 120.0);
    books.Spent(150);
    books.OfflineEarnings(30);

    ASSERT_EQ(books.Levels().size(), 3u);
    EXPECT_EQ(books.Levels()[0].m_attempt, 1);
    EXPECT_EQ(books.Levels()[0].m_delivered, 200);
    EXPECT_EQ(books.Levels()[0].m_deliveries, 2);
    EXPECT_FALSE(books.Levels()[0].m_completed);
    EXPECT_DOUBLE_EQ(books.Levels()[0].m_playSeconds, 40.0);
    EXPECT_EQ(books.Levels()[1].m_attempt, 2);
    EXPECT_TRUE(books.Levels()[1].m_completed);
    EXPECT_EQ(books.Levels()[2].m_attempt, 1);

    const int64_t right = 500 + 1199 + 30 - 150;
    for (int64_t end : {right, right + 1, right - 150})
    {
        books.WalletNow(end);
        EXPECT_EQ(books.AddsUp(), end == right) << end;
    }
    books.WalletNow(right);
    nlohmann::json report;
    books.AddTo(report, 125.5);
    EXPECT_EQ(report["wallet"], nlohmann::json({{"start", 500},
                                                {"end", right},
                                                {"delivered", 1199},
                                                {"offline", 30},
                                                {"spent", 150},
                                                {"adds_up", true}}));
    // A level still being played reports its time so far.
    EXPECT_DOUBLE_EQ(report["levels"][2]["play_seconds"].get<double>(), 5.5);
    EXPECT_EQ(report["levels"][0]["scene"], "shop");
    EXPECT_EQ(report["levels"][0]["falls"], 3);
    EXPECT_DOUBLE_EQ(report["levels"][0]["steered_still_seconds"].get<double>(), 1.25);
    EXPECT_EQ(report["levels"][0]["upgrades"], nlohmann::json({{"crowd", 2}, {"time", 4}, {"earnings", 1}}));
    EXPECT_EQ(report["levels"][1]["falls"], 0);
}

namespace
{
class Books : public FlowFixture
{
};
} // namespace

// The whole loop through the real screens: the bot buys upgrades with the wallet, plays a level to
// its time-out while deliveries are credited, continues, and the next start screen banks the trip.
TEST_F(Books, FollowAPlayedLevelAndTheUpgradesBought)
{
    KeyValueStoreExtension::SetLong(Store(), ZendriGameplay::SimpleBank::PREFS_BANK, 400);
    SeedResource(GameManager::RESOURCE_CURRENT_SHOPPING, 70); // a trip not banked yet
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    platform::Object* keeper = Engine().CreateObject("Bot");
    keeper->AddComponent<AutoPlayer>();
    RunRecorder* recorder = keeper->AddComponent<RunRecorder>();
    Engine().KeepAcrossLoads(keeper);
    Boot();

    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") > 0; }, 3000));
    auto* upgrades = UpgradeManager::Instance();
    int64_t spent = 0;
    for (auto type :
         {UpgradeManager::Type::CROWD, UpgradeManager::Type::TIME, UpgradeManager::Type::EARNINGS})
        for (int level = 1; level < upgrades->GetLevel(type); ++level)
            spent += upgrades->GetCost(level, type);
    EXPECT_GT(spent, 0) << "the bot bought nothing";
    // Taken now: a level won in this attempt is followed by the next one, with its own target.
    const int64_t target = Manager().LevelTargetValue();

    // Besides what the crowd brings in, three credits as items make when their flight to the bin begins.
    auto* resources = ZendriGameplay::ResourcesManager::Instance();
    const int64_t progressAtStart = resources->GetResource(GameManager::RESOURCE_SHOP_PROGRESS);
    for (int value : {40, 25, 60})
    {
        resources->Add(GameManager::RESOURCE_SHOP_PROGRESS, value);
        resources->Add(GameManager::RESOURCE_CURRENT_SHOPPING, value);
        m_engine->Frames(30);
    }
    // Time out, the level-complete screen, continue, and the start screen of the same level.
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TimeOut") > 0; }, 60 * 90));
    // The level's progress counts the same credits through the other resource.
    const int64_t credited = resources->GetResource(GameManager::RESOURCE_SHOP_PROGRESS) - progressAtStart;
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("Leveloaded") > 1; }, 60 * 60));
    m_engine->Frames(30);

    const RunLedger& books = recorder->Close();
    ASSERT_EQ(books.Levels().size(), 1u);
    const RunLedger::Level& level = books.Levels()[0];
    EXPECT_EQ(level.m_number, 1);
    EXPECT_EQ(level.m_scene, "supermarket7 - single room");
    EXPECT_GE(credited, 125);
    EXPECT_EQ(level.m_delivered, credited);
    EXPECT_GE(level.m_deliveries, 3);
    EXPECT_EQ(level.m_target, target);
    EXPECT_NEAR(level.m_playSeconds,
                GameManager::INITIAL_TIME +
                    GameManager::INCREMENT_TIME * (upgrades->GetLevel(UpgradeManager::Type::TIME) - 1),
                0.2);
    nlohmann::json report;
    books.AddTo(report, 0.0);
    EXPECT_EQ(report["wallet"]["start"], 470);
    EXPECT_EQ(report["wallet"]["spent"], spent);
    EXPECT_EQ(report["wallet"]["delivered"], credited);
    EXPECT_EQ(report["wallet"]["end"], Bank() + Resource(GameManager::RESOURCE_CURRENT_SHOPPING));
    EXPECT_EQ(report["wallet"]["end"], 470 + credited - spent);
    EXPECT_TRUE(books.AddsUp());
}

// Through the real start screen and joypad: a leader pushed forward while something holds it stands
// still while steered for as long as the push lasts; let go, or free to run, it does not.
TEST_F(Books, CountTheTimeTheLeaderStandsStillWhileSteered)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    platform::Object* keeper = Engine().CreateObject("Books");
    RunRecorder* recorder = keeper->AddComponent<RunRecorder>();
    Engine().KeepAcrossLoads(keeper);
    Boot();
    TapOn(ScreenPart("StartControl"));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") > 0; }, 600));
    auto* input = Engine().FindSystem<platform::input::InputSystem>();
    const glm::vec2 thumb = input->ScreenSize() * glm::vec2(0.5f, 0.3f);
    const glm::vec2 pushed = thumb + glm::vec2(0.0f, 0.25f * input->ScreenSize().y);
    auto stillSoFar = [&] { return recorder->Ledger().Levels().back().m_steeredStillSeconds; };
    auto* body = Manager().Player()->GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr);

    body->SetIsKinematic(true); // held where it stands
    input->PlayScript(platform::input::PointerScript().Press(0.0, thumb).Move(0.05, pushed));
    m_engine->Frames(120);
    EXPECT_NEAR(stillSoFar(), 2.0, 0.15) << "pushed for two seconds, held";
    input->PlayScript(platform::input::PointerScript().Release(0.0, pushed));
    m_engine->Frames(60);
    EXPECT_NEAR(stillSoFar(), 2.0, 0.15) << "let go";

    body->SetIsKinematic(false);
    const double before = stillSoFar();
    input->PlayScript(platform::input::PointerScript().Press(0.0, thumb).Move(0.05, pushed));
    m_engine->Frames(60);
    EXPECT_LT(stillSoFar() - before, 0.25) << "running free";
}

namespace
{
std::string ReadFile(const std::filesystem::path& file)
{
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int RunAutoplay(const std::string& player, const std::filesystem::path& save,
                const std::filesystem::path& report)
{
    const std::string command = std::string("'") + AISLEMOB_BINARY + "' --headless --autoplay " + player +
                                " --fixed-dt --seed 7 --seconds 130 --save '" + save.string() +
                                "' --report '" + report.string() + "' > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class AutoplayReport : public testing::TestWithParam<const char*>
{
};
} // namespace

// The command line's autoplay run with a report, twice from an empty save with the same seed, by each
// bot: it plays the tutorial to its end by the fifteenth delivery, the money adds up, the report
// names the player, and it is the same but for the frame times, which are measured on the clock.
TEST_P(AutoplayReport, SameSeedSameReport)
{
    TempDir dir;
    nlohmann::json first;
    for (int run = 0; run < 2; ++run)
    {
        const std::filesystem::path save = dir.m_path / ("save" + std::to_string(run) + ".db");
        const std::filesystem::path report = dir.m_path / ("report" + std::to_string(run) + ".json");
        ASSERT_EQ(RunAutoplay(GetParam(), save, report), 0);
        const std::string text = ReadFile(report);
        nlohmann::json json = nlohmann::json::parse(text);
        EXPECT_EQ(json["player"], GetParam()) << text;
        ASSERT_FALSE(json["levels"].empty()) << text;
        const nlohmann::json& tutorial = json["levels"][0];
        EXPECT_EQ(tutorial["number"], 0) << text;
        EXPECT_EQ(tutorial["scene"], "supermarket8 - tutorial") << text;
        EXPECT_EQ(tutorial["completed"], true) << text;
        EXPECT_GE(tutorial["deliveries"], 15) << text;
        EXPECT_GT(json["levels"].size(), 1u) << "the next level was not started: " << text;
        EXPECT_EQ(json["wallet"]["adds_up"], true) << text;
        ASSERT_TRUE(json.contains("frame_ms")) << text;
        json.erase("frame_ms");
        if (run == 0)
            first = json;
        else
            EXPECT_EQ(json, first);
    }
}

INSTANTIATE_TEST_SUITE_P(Players, AutoplayReport, testing::Values("perfect", "casual"));
