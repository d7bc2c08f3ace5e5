/*
 * Runs the in-game screen inside the main scene: the countdown with its warnings, the time-up
 * sequence, and the pop-up and hints of the first run. Launch stores the tutorial and time-level
 * state, loads the scene and swaps the screen in; the tests then step frames, tap or send events
 * and read the screen's widgets. Plain handler functions append the gameplay events to s_events,
 * one list for all kinds, so the order between different events can be compared. SetUp empties the
 * list and subscribes the handlers, and TearDown removes them again.
 */
#include "game/flow/GameScreen.h"
#include "TestEngine.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "sdk/UIAnimator.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using platform::input::InputSystem;
using platform::input::PointerScript;

namespace
{
std::vector<std::string> s_events;
void OnTimeOut()
{
    s_events.push_back("TimeOut");
}
void OnGameStarted()
{
    s_events.push_back("GameStarted");
}
void OnEndOfGame()
{
    s_events.push_back("EndOfGameSequence");
}
void OnLastSeconds(int seconds)
{
    s_events.push_back("warning " + std::to_string(seconds));
}

// The main scene up to its start screen, then the in-game screen put in its place as the start
// screen's tap does.
struct GameScreenRun : ::testing::Test
{
    TestEngine e;
    // Set by Launch and not owned. The end sequence replaces the screen, so a test that runs that
    // far must check that it still lives before reading it.
    GameScreen* m_screen = nullptr;

    // Subscribes before Launch loads the scene, so events sent during startup are logged too.
    void SetUp() override
    {
        s_events.clear();
        GameplayEvents::TimeOut.Subscribe(&OnTimeOut);
        GameplayEvents::GameStarted.Subscribe(&OnGameStarted);
        GameplayEvents::EndOfGameSequence.Subscribe(&OnEndOfGame);
        GameplayEvents::LastSecondsWarning.Subscribe(&OnLastSeconds);
    }
    void TearDown() override
    {
        GameplayEvents::TimeOut.Unsubscribe(&OnTimeOut);
        GameplayEvents::GameStarted.Unsubscribe(&OnGameStarted);
        GameplayEvents::EndOfGameSequence.Unsubscribe(&OnEndOfGame);
        GameplayEvents::LastSecondsWarning.Unsubscribe(&OnLastSeconds);
    }
    // Both keys are stored before the scene loads, so the game comes up with them. When
    // tutorialDone is false the FTUE key is left unset, which makes this a first run.
    void Launch(bool tutorialDone, int timeLevel = 1)
    {
        if (tutorialDone)
            e->Store().SetInt("FTUE", 1);
        e->Store().SetInt("car_upgrade", timeLevel);
        e->LoadScene("Main", platform::LoadMode::SINGLE);
        e.Frames(3);
        ASSERT_NE(GameManager::Instance(), nullptr);
        m_screen = dynamic_cast<GameScreen*>(
            GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false));
        ASSERT_NE(m_screen, nullptr);
        e.Frames(1);
    }
    SupermarketTimerWidget& Timer() { return *m_screen->m_timerWidget.Get(); }
    // Parents count: an object switched on under a hidden parent is not active. Null reads as
    // inactive, here and in the overloads for references.
    bool Active(platform::Object* o) { return o && o->IsActiveInHierarchy(); }
    bool Active(const platform::Ref<platform::Object>& o) { return Active(o.Get()); }
    template <class C> bool Active(const platform::Ref<C>& c)
    {
        return c.Get() && Active(&c.Get()->GetObject());
    }
    float TimeScale() { return e->GetTime().TimeScale(); }
    void TapCentre(double at = 0.05)
    {
        PointerScript script;
        // In viewport units 0.5, 0.5 is the middle of the view whatever its size in pixels.
        script.SetViewportUnits(true);
        script.Tap(at, {0.5f, 0.5f});
        auto* input = e->FindSystem<InputSystem>();
        input->PlayScript(std::move(script));
        // Waits until the scripted tap has been played, then two more frames let the screen react
        // before the caller looks.
        ASSERT_TRUE(e.RunUntil([&] { return input->ScriptFinished(); }, 600));
        e.Frames(2);
    }
    void ExpectCountdownHeldUntilGameStarted(int level, float seconds);
};
} // namespace

// Each level needs a fresh process (the managers are class-wide), hence one test per level.
void GameScreenRun::ExpectCountdownHeldUntilGameStarted(int level, float seconds)
{
    // The tutorial counts as done here, so the pop-up stays away and the start control and the
    // clock show at once.
    Launch(true, level);
    EXPECT_FALSE(Active(m_screen->m_ftue));
    EXPECT_TRUE(Active(m_screen->m_controlFTUE));
    EXPECT_TRUE(Active(m_screen->m_timerWidget));
    EXPECT_FLOAT_EQ(Timer().GetTime(), seconds);
    EXPECT_FALSE(Timer().IsRunning());
    // The start control's GO event starts play; until then the clock holds.
    ASSERT_TRUE(e.RunUntil([&] { return !s_events.empty(); }, 300));
    EXPECT_EQ(s_events.front(), "GameStarted");
    // The clock must still be full when GameStarted is first seen in the log.
    EXPECT_FLOAT_EQ(Timer().GetTime(), seconds);
    EXPECT_EQ(GameManager::Instance()->GetGameState(), GameManager::GameState::GAMEPLAY);
    // Sixty frames are about one second, so a countdown from 40 must now read 39, within 0.05.
    e.Frames(60);
    EXPECT_TRUE(Timer().IsRunning());
    EXPECT_NEAR(Timer().GetTime(), seconds - 1.0f, 0.05f);
}

TEST_F(GameScreenRun, TheCountdownAtTimeLevelOneIsFortySecondsHeldUntilGameStarted)
{
    ExpectCountdownHeldUntilGameStarted(1, 40.0f);
}

TEST_F(GameScreenRun, EachTimeUpgradeAddsThreeSeconds)
{
    // Level 5 is four upgrades above level 1: 40 + 4 * 3 = 52.
    ExpectCountdownHeldUntilGameStarted(5, 52.0f);
}

TEST_F(GameScreenRun, TheLastSecondsWarnAndTimeUpRunsBannerThenBlackoutThenTheEndSequence)
{
    Launch(true);
    ASSERT_TRUE(e.RunUntil([&] { return Timer().IsRunning(); }, 300));
    // Moves the clock to 12 whatever it reads now: at 39.9 this adds -27.9. Twelve lies above the
    // first warning at 10, so none is skipped and the test need not run the whole countdown.
    Timer().AddTime(12.0f - Timer().GetTime());

    std::vector<std::string> warnings;
    bool banner = false, blackout = false;
    bool blackoutBeforeBanner = false, endBeforeBlackout = false;
    // The end sequence replaces the screen; it is read only while it lives.
    const platform::Ref<GameScreen> screen(m_screen);
    ASSERT_TRUE(e.RunUntil(
        [&]
        {
            const bool ended = std::count(s_events.begin(), s_events.end(), "EndOfGameSequence") > 0;
            // Once the screen has been destroyed the reference reads null, and only the event log
            // can still answer.
            if (!screen.Get())
                return ended;
            if (Active(m_screen->m_timeOutAnim))
            {
                const std::string shown = m_screen->m_timeText.Get()->GetText();
                // The same text stays up for many frames, so it is recorded only when it changes.
                if (warnings.empty() || warnings.back() != shown)
                    warnings.push_back(shown);
            }
            // The order of these updates matters: the banner is noted before the blackout is
            // judged, and the blackout before the end, so two that appear in the same frame count
            // as being in order. The flags stay set once true, so a single bad frame is enough to
            // fail the test.
            banner = banner || Active(m_screen->m_timeOut);
            const bool blackoutNow = Active(m_screen->m_blackout);
            blackoutBeforeBanner = blackoutBeforeBanner || (blackoutNow && !banner);
            blackout = blackout || blackoutNow;
            endBeforeBlackout = endBeforeBlackout || (ended && !blackout);
            return ended;
        },
        60 * 20));
    EXPECT_EQ(warnings, (std::vector<std::string>{"10", "5", "4", "3", "2", "1"}));
    EXPECT_TRUE(banner);
    EXPECT_FALSE(blackoutBeforeBanner);
    EXPECT_FALSE(endBeforeBlackout);
    EXPECT_EQ(std::count(s_events.begin(), s_events.end(), "TimeOut"), 1);
    EXPECT_EQ(std::count(s_events.begin(), s_events.end(), "EndOfGameSequence"), 1);
    const auto timeOut = std::find(s_events.begin(), s_events.end(), "TimeOut");
    const auto end = std::find(s_events.begin(), s_events.end(), "EndOfGameSequence");
    // The counts of 1 above mean that both searches found an entry, so comparing the iterators
    // compares positions in the log.
    EXPECT_LT(timeOut, end);
}

// Each warning the countdown shows is announced with its seconds, before the time-out.
TEST_F(GameScreenRun, TheLastSecondsWarningsAreAnnouncedWithTheSecondsShown)
{
    Launch(true);
    ASSERT_TRUE(e.RunUntil([&] { return Timer().IsRunning(); }, 300));
    Timer().AddTime(12.0f - Timer().GetTime());
    // Drops GameStarted so that the whole log can be compared, which also rules out extra warnings
    // such as one at 9 or 0.
    s_events.clear();
    ASSERT_TRUE(e.RunUntil([&] { return !s_events.empty() && s_events.back() == "TimeOut"; }, 60 * 15));
    EXPECT_EQ(s_events, (std::vector<std::string>{"warning 10", "warning 5", "warning 4", "warning 3",
                                                  "warning 2", "warning 1", "TimeOut"}));
}

TEST_F(GameScreenRun, TheFirstRunHoldsTheGameBehindThePopUpUntilItsPromptIsTapped)
{
    Launch(false);
    EXPECT_TRUE(m_screen->FTUEActive());
    EXPECT_TRUE(Active(m_screen->m_ftue));
    EXPECT_FALSE(Active(m_screen->m_timerWidget));
    EXPECT_FALSE(Active(m_screen->m_controlFTUE));
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_FALSE(Active(m_screen->m_ftueTapToContinueText));

    // A tap while the pop-up is still coming in does nothing.
    TapCentre(0.0);
    // The early tap must neither bring the prompt forward nor close the pop-up nor release the
    // time scale.
    EXPECT_FALSE(Active(m_screen->m_ftueTapToContinueText));
    EXPECT_TRUE(Active(m_screen->m_ftue));
    EXPECT_EQ(TimeScale(), 0.0f);

    // Its animation runs in unscaled time, so the prompt appears while the game stands still.
    ASSERT_TRUE(e.RunUntil([&] { return Active(m_screen->m_ftueTapToContinueText); }, 120));
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(s_events.empty());

    TapCentre();
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(Active(m_screen->m_ftue));
    EXPECT_TRUE(Active(m_screen->m_controlFTUE));
    ASSERT_TRUE(e.RunUntil([&] { return !s_events.empty(); }, 300));
    EXPECT_EQ(s_events.front(), "GameStarted");
    // The tutorial has no clock: nothing times out.
    e.Frames(60 * 45);
    // The 2700 frames are about 45 seconds, longer than the 40 seconds of time level 1, so a clock
    // that had started would have run out by now.
    EXPECT_EQ(std::count(s_events.begin(), s_events.end(), "TimeOut"), 0);
}

TEST_F(GameScreenRun, HintTextsShowOnlyInTheTutorial)
{
    Launch(false);
    platform::ui::Text* title = m_screen->m_ftueTitle.Get();
    ASSERT_NE(title, nullptr);
    EXPECT_FALSE(Active(m_screen->m_ftueTitle));
    GameplayEvents::SendShowFTUETextEvent("COLLECT ITEMS");
    // No frame runs between sending and checking, so the screen has to react within the send
    // itself.
    EXPECT_TRUE(Active(m_screen->m_ftueTitle));
    EXPECT_EQ(title->GetText(), "COLLECT ITEMS");
    GameplayEvents::SendShowFTUETextEvent("");
    EXPECT_EQ(title->GetText(), "");
    EXPECT_FALSE(Active(m_screen->m_goodJobMessage));
    GameplayEvents::SendFTUEGoodJobMessageEvent();
    EXPECT_TRUE(Active(m_screen->m_goodJobMessage));
}

TEST_F(GameScreenRun, AHintTextOutsideTheTutorialChangesNothing)
{
    Launch(true);
    // The text is compared as well as the visibility, since a hidden title could still have been
    // rewritten.
    const std::string before = m_screen->m_ftueTitle.Get()->GetText();
    GameplayEvents::SendShowFTUETextEvent("COLLECT ITEMS");
    EXPECT_FALSE(Active(m_screen->m_ftueTitle));
    EXPECT_EQ(m_screen->m_ftueTitle.Get()->GetText(), before);
}
