/*
 * Checks a full round of the game, from the start screen through play and the tally and back to
 * the start screen. Stored state that a test needs is written before Boot, because the flow reads
 * the level and resources while it comes up; the tests then send gameplay events or call the
 * manager and step frames. Results are read from the manager, the store, the current screen and
 * s_events, the shared log that is cleared wherever earlier entries would disturb a comparison.
 * LevelCompleteFlow carries play up to the tally for the tests that begin there.
 */
#include "FlowFixture.h"
#include "game/flow/Chunk.h"
#include "game/shop/Tally.h"
#include "platform/ui/Text.h"

#include <set>

namespace
{
// Pairs a stored level with its expected target. Level 0 gives 1234 * 60 / 100 = 740.4, kept as
// 740; level 3 gives 1480.8, kept as 1480. Levels 6 and 9 share 246800, which is 200 times the
// total.
struct TargetCase
{
    int m_level;
    int64_t m_expected;
};
// FlowFixture is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second ::testing::Test base.
class LevelTarget : public FlowFixture, public ::testing::WithParamInterface<TargetCase>
{
};
} // namespace

// A total of 1234: 60 % truncated at the tutorial, 120 % at level 3, and past the table's end the
// last target holds instead of reading beyond it.
TEST_P(LevelTarget, IsThePercentOfTheLevelTotalTruncated)
{
    // Stored before Boot, since booting picks the level to load from this key.
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, GetParam().m_level);
    Boot();
    EXPECT_EQ(Manager().LastLevelLoaded(), GetParam().m_level);
    // The loaded level may already have reported goods of its own, so only the difference is sent.
    // If it reported 200, the event carries 1034 and the total still lands on 1234.
    GameplayEvents::SendPickupableValueEvent(static_cast<int>(1234 - Manager().LevelTotalValue()));
    EXPECT_EQ(Manager().LevelTargetValue(), GetParam().m_expected);
}
INSTANTIATE_TEST_SUITE_P(Levels, LevelTarget,
                         ::testing::Values(TargetCase{0, 740}, TargetCase{3, 1480}, TargetCase{6, 246800},
                                           TargetCase{9, 246800}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FlowFixture, FirstRunShowsTheStartScreenInFrontEndWithTheTutorialLoaded)
{
    Boot();
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::FRONT_END);
    EXPECT_EQ(Manager().LastLevelLoaded(), 0);
    EXPECT_EQ(Manager().SizeOfMob(), 3);
    // Loading the tutorial is not finishing it, so the key must still be absent.
    EXPECT_FALSE(Store().HasKey(GameManager::KEY_FTUE));
    EXPECT_EQ(Count("Leveloaded"), 1);
}

TEST_F(FlowFixture, StartGameOpensTheDoorsThenStartsPlayOneFrameLater)
{
    Boot();
    // The level completed during an earlier play: past its target.
    ZendriGameplay::ResourcesManager::Instance()->Add(GameManager::RESOURCE_SHOP_PROGRESS,
                                                      Manager().LevelTargetValue() + 1);
    // Guards the check after StartGame: unless the level counts as complete here, the later false
    // would not show that StartGame resets it.
    ASSERT_TRUE(Manager().LevelComplete());
    // Drops what Boot logged, so the two comparisons below see the whole log since StartGame.
    s_events.clear();
    Manager().StartGame();
    EXPECT_TRUE(Manager().GameIsPlaying());
    EXPECT_FALSE(Manager().LevelComplete());
    // The full log is compared, so a GameStarted sent in the same frame as the doors fails here,
    // and one sent twice fails below.
    EXPECT_EQ(s_events, std::vector<std::string>{"OpenFrontDoors"});
    m_engine->Frames(1);
    EXPECT_EQ(s_events, (std::vector<std::string>{"OpenFrontDoors", "GameStarted"}));
}

namespace
{
// Shared by CheckLevel and EndOfPlay. m_bankMinusTarget sets the delivered amount relative to the
// target, so the cases hold whatever the level is worth: 0 is exactly on target, -1 is one short.
struct CheckCase
{
    int m_level;
    int64_t m_bankMinusTarget;
    bool m_complete;
    int m_levelAfter;
};
class CheckLevel : public FlowFixture, public ::testing::WithParamInterface<CheckCase>
{
};
} // namespace

// Past the tutorial the check only reads (equal to the target counts); the tutorial always
// completes at its end, even with nothing delivered, and advances the stored level.
TEST_P(CheckLevel, ComparesTheBankWithTheTargetOrCompletesTheTutorial)
{
    const CheckCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, c.m_level);
    Boot();
    // With a target of 500, for example, the -1 case stores 499.
    ZendriGameplay::ResourcesManager::Instance()->OverrideValue(
        GameManager::RESOURCE_SHOP_PROGRESS, Manager().LevelTargetValue() + c.m_bankMinusTarget);
    // Called in every case: at level 2 it must leave everything alone, at level 0 it completes the
    // level although the bank is one short.
    Manager().CompleteTutorialAtItsEnd();
    EXPECT_EQ(Manager().CheckLevelComplete(), c.m_complete);
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), c.m_levelAfter);
    // Only the tutorial writes the completed flag and sends the event here. A met target at level
    // 2 does neither, so the stored level stays at 2.
    EXPECT_EQ(Store().GetInt(GameManager::KEY_LEVEL_COMPLETED, 0), c.m_level == 0 ? 1 : 0);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, CheckLevel,
                         ::testing::Values(CheckCase{2, 0, true, 2}, CheckCase{2, -1, false, 2},
                                           CheckCase{0, -1, true, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
// Keeps the announced results in order, so comparing it with a one-element list proves both the
// value and that it came once. It is file-wide because the handler is a plain function with no
// access to the test object.
std::vector<bool> s_ended;
void OnLevelEnded(bool completed)
{
    s_ended.push_back(completed);
}
class EndOfPlay : public FlowFixture, public ::testing::WithParamInterface<CheckCase>
{
};
} // namespace

// The end of play decides once: the tutorial completes whatever was delivered, a later level by its
// bank; the end is announced with the result and the level-complete screen shows what was decided.
TEST_P(EndOfPlay, DecidesTheLevelOnceAndTheCompleteScreenShowsIt)
{
    const CheckCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, c.m_level);
    Boot();
    ZendriGameplay::ResourcesManager::Instance()->OverrideValue(
        GameManager::RESOURCE_SHOP_PROGRESS, Manager().LevelTargetValue() + c.m_bankMinusTarget);
    s_ended.clear();
    GameplayEvents::LevelEnded.Subscribe(&OnLevelEnded);
    Manager().StartGame();
    // Passes the frame after which StartGame announces GameStarted, so the end arrives while play
    // is running.
    m_engine->Frames(2);
    GameplayEvents::SendShowEndOfGameSequenceEvent();
    // Unsubscribed before the checks, so the ASSERT below cannot return early and leave the
    // handler in place for a later test.
    GameplayEvents::LevelEnded.Unsubscribe(&OnLevelEnded);
    EXPECT_EQ(s_ended, std::vector<bool>{c.m_complete});
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), c.m_levelAfter);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0);
    // Gives the new screen time to run, so the repeated count below would catch a second
    // LevelComplete sent by it.
    m_engine->Frames(2);
    // The cast gives null both for no screen and for a screen of another kind, so one ASSERT
    // covers both.
    auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->LevelCompleted(), c.m_complete);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0) << "the screen only asks";
}
INSTANTIATE_TEST_SUITE_P(Cases, EndOfPlay,
                         ::testing::Values(CheckCase{2, 0, true, 2}, CheckCase{2, -1, false, 2},
                                           CheckCase{0, -1, true, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
// Each case starts from a bank of 1000 and a progress of 400. Shopping of 250 makes 1250 whether
// or not the level was completed; only a flag of 1 takes the progress to 0.
struct BankCase
{
    int64_t m_shopping;
    int m_levelCompleted;
    int64_t m_bankAfter;
    int64_t m_progressAfter;
};
class StartScreenBanking : public FlowFixture, public ::testing::WithParamInterface<BankCase>
{
};
} // namespace

TEST_P(StartScreenBanking, BanksTheLastRunOnceAndClearsProgressOnlyAfterACompletedLevel)
{
    const BankCase c = GetParam();
    KeyValueStoreExtension::SetLong(Store(), ZendriGameplay::SimpleBank::PREFS_BANK, 1000);
    SeedResource(GameManager::RESOURCE_CURRENT_SHOPPING, c.m_shopping);
    SeedResource(GameManager::RESOURCE_SHOP_PROGRESS, 400);
    Store().SetInt(GameManager::KEY_LEVEL_COMPLETED, c.m_levelCompleted);
    // Everything is seeded first because the start screen that Boot brings up does the banking.
    Boot();
    EXPECT_EQ(Bank(), c.m_bankAfter);
    // With the shopping back at 0 there is nothing left to bank a second time. The completed flag
    // is used up in the same way, so it cannot clear the progress of a later level.
    EXPECT_EQ(Resource(GameManager::RESOURCE_CURRENT_SHOPPING), 0);
    EXPECT_EQ(Resource(GameManager::RESOURCE_SHOP_PROGRESS), c.m_progressAfter);
    EXPECT_EQ(Store().GetInt(GameManager::KEY_LEVEL_COMPLETED, 0), 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, StartScreenBanking,
                         ::testing::Values(BankCase{0, 0, 1000, 400}, BankCase{250, 1, 1250, 0},
                                           BankCase{250, 0, 1250, 400}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
// Runs play to the level-complete screen with landed items of the given values.
class LevelCompleteFlow : public FlowFixture
{
protected:
    // Boots by itself, so stored values must be set before the call. It returns right after the
    // end event, before another frame runs, so callers see the tally from its beginning. The
    // result is null when a different screen is up; ASSERT cannot be used in a function that
    // returns a value, so callers assert on the pointer themselves.
    LevelCompleteScreen* EndLevelWith(const std::vector<int>& values)
    {
        Boot();
        GameplayEvents::SendPickupableValueEvent(1000); // the level's items, until they report themselves
        Manager().StartGame();
        m_engine->Frames(2);
        for (int value : values)
        {
            platform::Object* item = Engine().CreateObject("Item");
            item->SetActive(false); // landed items wait hidden in the bin
            // Registered before the end event, so the items are already there when the screen
            // opens.
            Manager().RegisterTallyObject(*item, value, glm::vec3(1.0f));
        }
        GameplayEvents::SendShowEndOfGameSequenceEvent();
        auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Reads the labels that exist at this moment. Being a set, it holds a price once even when
    // several labels show it.
    std::set<std::string> LabelTexts()
    {
        std::set<std::string> texts;
        for (TallyText* label : Engine().FindAllComponents<TallyText>())
            texts.insert(label->m_tallytext->GetText());
        return texts;
    }
};
} // namespace

TEST_F(LevelCompleteFlow, CountsUpThePricesWithAGrowingTotalThenOffersContinue)
{
    LevelCompleteScreen* screen = EndLevelWith({10, 20, 30});
    ASSERT_NE(screen, nullptr);
    platform::ui::Text* total = screen->m_tallyText.Get();
    std::set<std::string> labels;
    std::vector<float> scales;
    // Labels and scales are collected on every frame, because a look at the end alone would miss
    // labels already gone and the sizes the total had before.
    ASSERT_TRUE(m_engine->RunUntil(
        [&]
        {
            for (const std::string& t : LabelTexts())
                labels.insert(t);
            // A scale is kept only when it differs from the last one. A total that jumps gives one
            // entry per size, while smooth growth would fill the list with values in between.
            const float s = total->GetTransform().LocalScale().x;
            if (scales.empty() || scales.back() != s)
                scales.push_back(s);
            return Count("TallyFinished") == 1 && total->GetText() == "$60";
        },
        600));
    EXPECT_EQ(labels, (std::set<std::string>{"$10", "$20", "$30"}));
    // Three prices give three sizes: the starting one, then 4/3, then 5/3. A further step to 2
    // would make a fourth entry and fail here.
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_FLOAT_EQ(scales[1], 1.0f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(scales[2], 1.0f + 2.0f / 3.0f);
    EXPECT_EQ(Count("TallyElementShowed 20/3"), 1);
    EXPECT_TRUE(screen->m_continueButton->IsActiveSelf());
    // Level 0 counts as complete: the badge shows.
    EXPECT_TRUE(screen->m_superMarketComplete->IsActiveSelf());
}

namespace
{
// Where a label's lines are drawn, in canvas units.
platform::ui::Rect Drawn(const platform::ui::Text& text)
{
    // Takes the label's placement but swaps its box for the bounds of the laid-out lines, so empty
    // margins around the words do not count as overlap.
    platform::ui::Placement placement = text.GetRectTransform().GetPlacement();
    placement.m_rect = text.Layout().m_bounds;
    return placement.CanvasBounds();
}
std::string Shown(const platform::ui::Rect& r)
{
    return "(" + std::to_string(r.m_min.x) + ", " + std::to_string(r.m_min.y) + ")-(" +
           std::to_string(r.m_max.x) + ", " + std::to_string(r.m_max.y) + ")";
}
bool Overlap(const platform::ui::Rect& a, const platform::ui::Rect& b)
{
    // The comparisons are strict, so rects that only share an edge do not overlap: for x spans 0
    // to 10 and 10 to 20, 10 < 10 is false.
    return a.m_min.x < b.m_max.x && b.m_min.x < a.m_max.x && a.m_min.y < b.m_max.y && b.m_min.y < a.m_max.y;
}
class TallyLayout : public LevelCompleteFlow, public ::testing::WithParamInterface<int>
{
};
} // namespace

// However many items are tallied, and so however quickly the prices come, no two floating prices
// are drawn over each other and none over the growing total, in any frame.
TEST_P(TallyLayout, PricesOverlapNeitherEachOtherNorTheTotal)
{
    // The round brackets matter: they make GetParam() items worth 1500 each, where braces would
    // make a list of two values.
    LevelCompleteScreen* screen = EndLevelWith(std::vector<int>(GetParam(), 1500));
    ASSERT_NE(screen, nullptr);
    const platform::ui::Text* total = screen->m_tallyText.Get();
    int frames = 0;
    int mostAtOnce = 0;
    // Labels can still be floating when the tally reports its finish, so the loop goes on until
    // the last one is gone.
    while (Count("TallyFinished") == 0 || Engine().FindAllComponents<TallyText>().size() > 0)
    {
        // Bounds the loop, so a tally that never finishes fails the test instead of hanging it.
        ASSERT_LT(++frames, 900);
        m_engine->Frames(1);
        std::vector<platform::ui::Rect> labels;
        for (TallyText* label : Engine().FindAllComponents<TallyText>())
            if (label->GetObject().IsActiveInHierarchy())
                labels.push_back(Drawn(*label->m_tallytext.Get()));
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(labels.size()));
        const platform::ui::Rect totalRect = Drawn(*total);
        for (size_t i = 0; i < labels.size(); ++i)
        {
            ASSERT_FALSE(Overlap(labels[i], totalRect))
                << "frame " << frames << ": label " << Shown(labels[i]) << ", total " << Shown(totalRect);
            // Starting at i + 1 visits each pair once and never compares a label with itself: four
            // labels make 3 + 2 + 1 = 6 checks.
            for (size_t j = i + 1; j < labels.size(); ++j)
                ASSERT_FALSE(Overlap(labels[i], labels[j]))
                    << "frame " << frames << ": labels " << Shown(labels[i]) << " and " << Shown(labels[j]);
        }
    }
    // Without this, a run showing one label at a time, or none, would pass without a pair ever
    // being compared.
    EXPECT_GE(mostAtOnce, 2) << "the labels were there to be looked at";
}
INSTANTIATE_TEST_SUITE_P(Items, TallyLayout, ::testing::Values(3, 17, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Items"; });

TEST_F(LevelCompleteFlow, WithNothingDeliveredTheTotalStaysHiddenAndContinueStillComes)
{
    // Level 2, because the tutorial completes even with nothing delivered and would show the
    // badge.
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 2);
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_NE(screen, nullptr);
    m_engine->Frames(1);
    // The button must wait for the tally's finish even when there is nothing to count.
    EXPECT_FALSE(screen->m_continueButton->IsActiveSelf());
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 120));
    EXPECT_FALSE(screen->m_tallyText->GetObject().IsActiveSelf());
    EXPECT_TRUE(screen->m_continueButton->IsActiveSelf());
    EXPECT_FALSE(screen->m_superMarketComplete->IsActiveSelf()); // failed: no badge
}

TEST_F(LevelCompleteFlow, ContinuePressedTwiceLeavesOnce)
{
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 120));
    // Drops the load logged by Boot, so the counts below see only what follows the presses.
    s_events.clear();
    screen->ResetGame();
    // No frame runs between the two calls, so the second arrives before the first can have changed
    // the screen over several frames.
    screen->ResetGame();
    ASSERT_TRUE(m_engine->RunUntil(
        [&] { return CurrentScreen() == GameScreenManager::ScreenID::START_SCREEN; }, 120));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("Leveloaded") == 1; }, 600));
    // A second load could arrive well after the first, so it gets time to show up before the count
    // is taken again.
    m_engine->Frames(120);
    EXPECT_EQ(Count("Leveloaded"), 1);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::FRONT_END);
}

// After continue the start screen comes with the next level: in no frame does it show without one.
TEST_F(LevelCompleteFlow, ContinueShowsTheStartScreenOnlyOnceTheNextLevelIsThere)
{
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 120));
    screen->ResetGame();
    int frames = 0;
    while (CurrentScreen() != GameScreenManager::ScreenID::START_SCREEN)
    {
        ASSERT_LT(++frames, 600);
        // Stepping one frame at a time ends the loop on the first frame that has the start screen,
        // and the level is looked for right then.
        m_engine->Frames(1);
    }
    EXPECT_NE(Engine().FindFirstComponent<ZendriGameplay::Chunk>(), nullptr) << "frame " << frames;
}

// The tally shows goods beside the loaded level's truck: a level's own corner wins over the main
// scene's, which stays the fallback for a level that brings none.
TEST_F(FlowFixture, TheTallyRunsInTheLoadedLevelsOwnCornerElseInTheMainScenes)
{
    // Null stands for no corner as well as for a corner outside a level, so the corner itself is
    // asserted before each use below.
    auto levelOf = [](TallyCorner* corner)
    { return corner ? corner->GetObject().GetComponentInParent<ZendriGameplay::Chunk>() : nullptr; };
    Boot();
    ASSERT_NE(Manager().GetTallyCorner(), nullptr);
    EXPECT_NE(levelOf(Manager().GetTallyCorner()), nullptr);

    TempDir dir;
    std::filesystem::copy(AISLEMOB_DATA_DIR, dir.m_path / "data", std::filesystem::copy_options::recursive);
    // Puts the template scene in the tutorial's place, in a private copy of the data. The
    // recursive copy has already brought the real tutorial scene, so copy_file would fail without
    // overwrite_existing.
    std::filesystem::copy_file(dir.m_path / "data/scenes/Template.json",
                               dir.m_path / "data/scenes/supermarket8 - tutorial.json",
                               std::filesystem::copy_options::overwrite_existing);
    s_events.clear();
    // Destroys the old engine first; the assignment alone would build the new one while the old
    // one is still alive.
    m_engine.reset();
    m_engine = std::make_unique<TestEngine>(dir.m_path / "data");
    Boot();
    ASSERT_NE(Manager().GetTallyCorner(), nullptr);
    EXPECT_EQ(levelOf(Manager().GetTallyCorner()), nullptr);
    EXPECT_EQ(Manager().GetTallyCorner()->GetObject().Name(), "Tally Corner");
}
