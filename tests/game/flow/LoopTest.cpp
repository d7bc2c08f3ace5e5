#include "FlowFixture.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/FrontEndScreens.h"
#include "game/shop/Tally.h"

#include <cstdio>
#include <filesystem>
#include <sys/wait.h>

namespace
{
struct LoopCase
{
    int m_level;
    bool m_reachTarget;
    int m_timeLevel;
};
class Loop : public FlowFixture, public ::testing::WithParamInterface<LoopCase>
{
protected:
    // What the items do on delivery: value towards the target (the game manager completes the level
    // once it is passed) and towards the next banking.
    void Deliver(int64_t value)
    {
        auto* resources = ZendriGameplay::ResourcesManager::Instance();
        resources->Add(GameManager::RESOURCE_SHOP_PROGRESS, value);
        resources->Add(GameManager::RESOURCE_CURRENT_SHOPPING, value);
    }
    double Now() { return Engine().GetTime().Now(); }
};
} // namespace

namespace
{
// Runs the game binary headless on the save with a fixed frame time; returns what it logged.
std::string RunGame(const std::filesystem::path& save,
                    const std::vector<std::string>& extra = {"--frames", "30"})
{
    std::string command =
        std::string("'") + AISLEMOB_BINARY + "' --headless --fixed-dt --save '" + save.string() + "'";
    for (const std::string& a : extra)
        command += " " + a;
    command += " 2>&1";
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << output;
    return output;
}
} // namespace

// Start screen, tap, play, the countdown running out, banner and blackout, level-complete screen
// with the tally, continue, start screen with the next level (completed) or the same one (failed),
// through the real screens and taps.
TEST_P(Loop, RunsFromTheStartScreenBackToTheStartScreenWithTheRightLevel)
{
    const LoopCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, c.m_level);
    Store().SetInt(GameManager::KEY_FTUE, 1); // past the tutorial: the in-game screen counts down
    Store().SetInt(UpgradeManager::CAR_UPGRADE, c.m_timeLevel);
    Boot();
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    GameplayEvents::SendPickupableValueEvent(1000); // the level's items, until they report themselves
    const int64_t target = Manager().LevelTargetValue();
    ASSERT_GT(target, 0);

    TapOn(ScreenPart("StartControl"));
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") == 1; }, 600));
    const double startedAt = Now();
    EXPECT_TRUE(Manager().GameIsPlaying());

    const int64_t delivered = c.m_reachTarget ? target + 1 : target / 2;
    const int64_t first = delivered / 3;
    for (int64_t value : {first, delivered - first})
    {
        platform::Object* item = Engine().CreateObject("Item");
        item->SetActive(false);
        Manager().RegisterTallyObject(*item, static_cast<int>(value), glm::vec3(1.0f));
        Deliver(value);
    }

    const double countdown = 40.0 + 3.0 * (c.m_timeLevel - 1);
    ASSERT_TRUE(
        m_engine->RunUntil([&] { return Count("TimeOut") == 1; }, static_cast<int>(60 * (countdown + 2))));
    EXPECT_NEAR(Now() - startedAt, countdown, 2.0 / 60.0);
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);
    EXPECT_TRUE(ScreenPart("TimeOutBanner").IsActiveSelf());
    // The banner and then the blackout play before the level-complete screen comes.
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("EndOfGameSequence") == 1; }, 600));
    EXPECT_GT(Now() - startedAt, countdown + 0.5);
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::LEVEL_COMPLETE);
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 600));
    m_engine->Frames(60);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::GAMEPLAY);

    TapOn(ScreenPart("ContinueButton"));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("Leveloaded") == 2; }, 900));
    m_engine->Frames(2);

    const int levelAfter = c.m_reachTarget ? c.m_level + 1 : c.m_level;
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::FRONT_END);
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), levelAfter);
    EXPECT_EQ(Manager().LastLevelLoaded(), levelAfter);
    EXPECT_EQ(Store().GetInt(GameManager::KEY_FTUE, 0), 1);
    EXPECT_EQ(Bank(), delivered);
    EXPECT_EQ(Resource(GameManager::RESOURCE_CURRENT_SHOPPING), 0);
    EXPECT_EQ(Resource(GameManager::RESOURCE_SHOP_PROGRESS), c.m_reachTarget ? 0 : delivered);

    std::vector<std::string> expected = {"Leveloaded", "OpenFrontDoors", "GameStarted"};
    if (c.m_reachTarget)
        expected.push_back("LevelComplete");
    for (const char* e : {"TimeOut", "EndOfGameSequence"})
        expected.push_back(e);
    expected.push_back("TallyElementShowed " + std::to_string(first) + "/2");
    expected.push_back("TallyElementShowed " + std::to_string(delivered - first) + "/2");
    for (const char* e : {"TallyFinished", "Leveloaded"})
        expected.push_back(e);
    EXPECT_EQ(s_events, expected);
}
INSTANTIATE_TEST_SUITE_P(Outcomes, Loop,
                         ::testing::Values(LoopCase{1, true, 1}, LoopCase{1, false, 3},
                                           LoopCase{2, false, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// An empty save plays the tutorial behind its pop-up with the game stopped; once its level-complete
// screen has been left, the next run of the program goes straight into play.
TEST_F(Loop, TheTutorialPopUpShowsOnTheFirstRunOnly)
{
    TempDir dir;
    const std::filesystem::path save = dir.m_path / "save.db";
    Engine().SetStore(platform::KeyValueStore::OpenFile(save));
    Boot();
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 0);
    TapOn(ScreenPart("StartControl"));
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);
    platform::Object& popUp = ScreenPart("FTUEPopup");
    platform::Object& prompt = ScreenPart("FTUEPopup/Panel/TapToContinue");
    EXPECT_TRUE(popUp.IsActiveSelf());
    EXPECT_EQ(Engine().GetTime().TimeScale(), 0.0f);
    const double frozenAt = Now();
    ASSERT_TRUE(m_engine->RunUntil([&] { return prompt.IsActiveSelf(); }, 300));
    EXPECT_EQ(Now(), frozenAt);
    EXPECT_EQ(Count("GameStarted"), 0);
    TapOn(popUp);
    EXPECT_FALSE(popUp.IsActiveSelf());
    EXPECT_EQ(Engine().GetTime().TimeScale(), 1.0f);
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("GameStarted") == 1; }, 600));

    // The truck's last tutorial delivery ends the level.
    GameplayEvents::SendShowEndOfGameSequenceEvent();
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::LEVEL_COMPLETE);
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 600));
    m_engine->Frames(60);
    TapOn(ScreenPart("ContinueButton"));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("Leveloaded") == 2; }, 900));
    EXPECT_EQ(Store().GetInt(GameManager::KEY_FTUE, 0), 1);
    m_engine.reset();

    // The next run of the program, played by the bot: into play without the pop-up.
    const std::string log = RunGame(save, {"--autoplay", "--frames", "240"});
    EXPECT_NE(log.find("autoplay: tap start"), std::string::npos) << log;
    EXPECT_NE(log.find("screen: GameScreen"), std::string::npos) << log;
    EXPECT_EQ(log.find("tutorial pop-up"), std::string::npos) << log;
}

// A run stopped in the middle of a level: its delivered value is banked by the next start screen,
// and a further start banks nothing more.
TEST_F(Loop, MoneyOfARunCutShortIsBankedOnceAtTheNextStart)
{
    TempDir dir;
    const std::filesystem::path save = dir.m_path / "save.db";
    Engine().SetStore(platform::KeyValueStore::OpenFile(save));
    KeyValueStoreExtension::SetLong(Store(), ZendriGameplay::SimpleBank::PREFS_BANK, 100);
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Boot();
    Manager().StartGame();
    m_engine->Frames(2);
    GameplayEvents::SendPickupableValueEvent(1000);
    const int64_t target = Manager().LevelTargetValue();
    Deliver(target + 5); // completes the level during play
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 2);
    m_engine.reset(); // the process goes away before the level-complete screen

    for (int start = 0; start < 2; ++start)
    {
        RunGame(save);
        auto store = platform::KeyValueStore::OpenFile(save);
        EXPECT_EQ(KeyValueStoreExtension::GetLong(*store, ZendriGameplay::SimpleBank::PREFS_BANK, 0),
                  100 + target + 5)
            << "start " << start;
        EXPECT_EQ(
            KeyValueStoreExtension::GetLong(*store,
                                            std::string(ZendriGameplay::ResourcesManager::PREFS_RESOURCE) +
                                                GameManager::RESOURCE_CURRENT_SHOPPING,
                                            -1),
            0);
        EXPECT_EQ(
            KeyValueStoreExtension::GetLong(*store,
                                            std::string(ZendriGameplay::ResourcesManager::PREFS_RESOURCE) +
                                                GameManager::RESOURCE_SHOP_PROGRESS,
                                            -1),
            0);
        EXPECT_EQ(store->GetInt(GameManager::KEY_LEVEL_COMPLETED, -1), 0);
        EXPECT_EQ(store->GetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, -1), 2);
    }
}
