/*
 * Checks how a score becomes a best, and how the widgets show both. The manager keeps a current
 * score, a stored best and a best of the run for the current placement; UpdateScores folds the
 * score into both bests and sets it back to 0. Score and placement changes go out through static
 * events that the widgets listen to, so local listeners must unsubscribe before they vanish. A
 * widget at game over records the game itself, which is why the last test never calls UpdateScores
 * after setting the final score.
 */
#include "KitAudio.h"
#include "TestEngine.h"
#include "kit/ScoreManager.h"
#include "kit/ScoreWidget.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Object;
using platform::ui::Text;
using ZendriGameplay::ScoreManager;
using ZendriGameplay::ScoreWidget;

namespace
{

struct ScoreTest : ::testing::Test
{
    TestEngine m_engine;

    ScoreManager& Manager() { return *ScoreManager::Instance(); }
    Text* Label(Object& parent, const char* name)
    {
        Object* o = m_engine->CreateObject(name, &parent.GetTransform());
        return o->AddComponent<Text>();
    }
    // The path is relative to root, with slashes between levels, and must lead to an object with a
    // Text, since both lookups are used directly.
    static std::string TextAt(Object& root, const char* path)
    {
        return root.GetTransform().Find(path)->GetObject().GetComponent<Text>()->GetText();
    }
    // Reads the object's own flag, so a child of a hidden parent can still count as active.
    static bool ActiveAt(Object& root, const char* path)
    {
        return root.GetTransform().Find(path)->GetObject().IsActiveSelf();
    }
};

TEST_F(ScoreTest, BestScoresAreKeptPerPlacementStoredOrForTheRun)
{
    // A best from an earlier run is read at start-up.
    m_engine->Store().SetInt("bestScoreArcade", 40);
    // The 40 belongs to Arcade, while the manager begins on the placement Detaulf, which has no
    // best yet.
    EXPECT_EQ(Manager().BestScore(), 0);
    EXPECT_EQ(Manager().BestSessionScore(), 0);

    Manager().SetScore(7);
    Manager().UpdateScores();
    // A store key is bestScore followed by the placement's name. The fallback of -1 tells a
    // missing key from a stored 0.
    EXPECT_EQ(m_engine->Store().GetInt("bestScoreDetaulf", -1), 7);
    EXPECT_EQ(Manager().BestSessionScore(), 7);
    EXPECT_EQ(Manager().Score(), 0);

    int placementEvents = 0;
    struct Counter
    {
        int* m_count;
        void Count() { ++*m_count; }
    } counter{&placementEvents};
    ScoreManager::PlacementChanged.Subscribe(&counter, &Counter::Count);

    // This score is dropped by the change of placement: it is reset without being recorded.
    Manager().SetScore(3);
    Manager().ChangePlacement("Arcade");
    EXPECT_EQ(placementEvents, 1);
    EXPECT_EQ(Manager().Score(), 0);
    EXPECT_EQ(Manager().BestScore(), 40);
    EXPECT_EQ(Manager().BestSessionScore(), 0);
    // Another placement's best can be read without switching to it.
    EXPECT_EQ(Manager().GetBestScore("Detaulf"), 7);
    EXPECT_EQ(Manager().GetBestScore(""), 40);
    EXPECT_EQ(Manager().GetBestScore("Unplayed"), 0);

    // Changing to the current placement is no change: the score and the event stay.
    Manager().SetScore(30);
    Manager().ChangePlacement("Arcade");
    EXPECT_EQ(placementEvents, 1);
    EXPECT_EQ(Manager().Score(), 30);
    Manager().UpdateScores();
    // 30 beats the run's best of 0 but not the stored 40, so only the former moves.
    EXPECT_EQ(Manager().BestScore(), 40);
    EXPECT_EQ(Manager().BestSessionScore(), 30);
    EXPECT_EQ(m_engine->Store().GetInt("bestScoreArcade", -1), 40);

    // The run's best of a placement comes back with it.
    Manager().ChangePlacement("Detaulf");
    EXPECT_EQ(Manager().BestScore(), 7);
    EXPECT_EQ(Manager().BestSessionScore(), 7);
    Manager().ChangePlacement("Arcade");
    EXPECT_EQ(Manager().BestSessionScore(), 30);
    // Arcade, Detaulf and Arcade again make three; the repeated Arcade did not count.
    EXPECT_EQ(placementEvents, 3);
    ScoreManager::PlacementChanged.Unsubscribe(&counter, &Counter::Count);
}

TEST_F(ScoreTest, ScoreChangedIsSentForEveryAddAndForRealChangesOnly)
{
    std::vector<int> sent;
    struct Recorder
    {
        std::vector<int>* m_sent;
        void Record(int score) { m_sent->push_back(score); }
    } recorder{&sent};
    ScoreManager::ScoreChanged.Subscribe(&recorder, &Recorder::Record);

    // Adding 0 still sends 5 a second time, while setting 5 again sends nothing. Setting 9 and
    // adding -2 then send 9 and 7.
    Manager().AddScore(5);
    Manager().AddScore(0);
    Manager().SetScore(5);
    Manager().SetScore(9);
    Manager().AddScore(-2);
    EXPECT_EQ(sent, (std::vector<int>{5, 5, 9, 7}));

    // A huge score stops at the largest value rather than turning negative.
    Manager().SetScore(2147483000);
    // The plain sum, 2147484000, is 353 above the largest int.
    Manager().AddScore(1000);
    EXPECT_EQ(Manager().Score(), 2147483647);
    ScoreManager::ScoreChanged.Unsubscribe(&recorder, &Recorder::Record);
}

TEST_F(ScoreTest, GameAndStartWidgetsShowTheManagersNumbersAndFollowItsEvents)
{
    Manager().SetScore(12);
    Manager().UpdateScores();
    // The finished game leaves 12 as both bests, and the new game's 4 must not show up in the
    // widgets' first display.
    Manager().SetScore(4);

    Object* game = m_engine->CreateObject("Game");
    Object* start = m_engine->CreateObject("Start");
    for (Object* root : {game, start})
    {
        auto* widget = root->AddComponent<ScoreWidget>();
        widget->m_where = root == game ? ScoreWidget::TYPE::GAME : ScoreWidget::TYPE::START;
        widget->m_suffix = " pts";
        widget->m_score = Label(*root, "Score");
        widget->m_bestScore = Label(*root, "Best");
        widget->m_sessionBestScore = Label(*root, "SessionBest");
    }
    m_engine.Frames(1);
    for (Object* root : {game, start})
    {
        // The score shows 0 whatever the current game has.
        EXPECT_EQ(TextAt(*root, "Score"), "0 pts");
        EXPECT_EQ(TextAt(*root, "Best"), "12 pts");
        EXPECT_EQ(TextAt(*root, "SessionBest"), "12 pts");
    }

    // The manager goes from 4 to 7. Only the game widget follows score events, so the start widget
    // keeps its 0.
    Manager().AddScore(3);
    EXPECT_EQ(TextAt(*game, "Score"), "7 pts");
    EXPECT_EQ(TextAt(*start, "Score"), "0 pts");

    // The value is stored just before the switch, so it has to be read when the placement is
    // entered or later.
    m_engine->Store().SetInt("bestScoreHard", 99);
    Manager().ChangePlacement("Hard");
    for (Object* root : {game, start})
    {
        EXPECT_EQ(TextAt(*root, "Score"), "0 pts");
        EXPECT_EQ(TextAt(*root, "Best"), "99 pts");
        EXPECT_EQ(TextAt(*root, "SessionBest"), "0 pts");
    }

    // Enabled again, a widget shows itself again.
    Manager().AddScore(5);
    game->SetActive(false);
    Manager().SetScore(0);
    Manager().SetScore(8);
    Manager().UpdateScores();
    // No event comes between this line and the checks, so the new numbers can only come from
    // enabling the widget.
    game->SetActive(true);
    EXPECT_EQ(TextAt(*game, "SessionBest"), "8 pts");
    EXPECT_EQ(TextAt(*game, "Score"), "0 pts");

    // Destroyed widgets stop listening.
    const size_t scoreListeners = ScoreManager::ScoreChanged.Count();
    const size_t placementListeners = ScoreManager::PlacementChanged.Count();
    m_engine->Destroy(game);
    m_engine->Destroy(start);
    m_engine.Frames(1);
    // One score listener goes, the game widget's, but two placement listeners, as both widgets
    // follow that event.
    EXPECT_EQ(ScoreManager::ScoreChanged.Count(), scoreListeners - 1);
    EXPECT_EQ(ScoreManager::PlacementChanged.Count(), placementListeners - 2);
    // Sending both events once more would reach a destroyed widget if one were still subscribed.
    Manager().AddScore(1);
    Manager().ChangePlacement("Detaulf");
}

TEST_F(ScoreTest, GameOverMarksNewBestsPlaysTheRecordSoundAndRecordsTheGame)
{
    KitAudio audio(m_engine);
    ASSERT_NE(audio.m_sounds->NewRecord.audioClip, nullptr);
    // One finished game: its score, the records before it, and what the widget and the manager
    // must show afterwards. m_useUpdated picks whether the displayed records are those before or
    // after the game; the tags and lines do not depend on it.
    struct Case
    {
        int m_score, m_best, m_sessionBest;
        bool m_useUpdated;
        bool m_bestTag, m_dailyTag, m_bestLine, m_sessionLine;
        const char* m_shownBest;
        const char* m_shownSessionBest;
        int m_storedBest, m_sessionBestAfter;
    };
    // The best tag needs a score above the old best, the daily tag one above the old run best
    // only. With 8 against 10 and 5, the daily tag shows, the best line stays and the run line
    // hides. Below or level with both, both lines stay.
    const Case cases[] = {
        {12, 10, 5, false, true, false, false, false, "10", "5", 12, 12},
        {12, 10, 5, true, true, false, false, false, "12", "12", 12, 12},
        {8, 10, 5, false, false, true, true, false, "10", "5", 10, 8},
        {8, 10, 5, true, false, true, true, false, "10", "8", 10, 8},
        // A tie is not a new best, with either record.
        {10, 10, 5, false, false, true, true, false, "10", "5", 10, 10},
        {5, 10, 5, true, false, false, true, true, "10", "5", 10, 5},
        {3, 10, 5, false, false, false, true, true, "10", "5", 10, 5},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "score " << c.m_score << ", updated " << c.m_useUpdated);
        // A fresh placement per case: its stored best, and a run best from one earlier game.
        const std::string placement = "case" + std::to_string(n++);
        m_engine->Store().SetInt("bestScore" + placement, c.m_best);
        Manager().ChangePlacement(placement);
        // Playing a game at this score sets the run best; it is below the stored best in every
        // case, so that one stays as it was.
        Manager().SetScore(c.m_sessionBest);
        Manager().UpdateScores();
        Manager().SetScore(c.m_score);
        // The result is dropped on purpose: the call uses up earlier plays, so the next one counts
        // only this case's.
        audio.NewPlays(audio.m_sounds->NewRecord.audioClip);

        Object* root = m_engine->Instantiate(*m_engine->Data().LoadTemplate("Kit/GameOverScore"));
        // Set before the first frame, in which the widget reads it.
        root->GetComponent<ScoreWidget>()->m_useUpdatedRecords = c.m_useUpdated;
        m_engine.Frames(1);

        EXPECT_EQ(ActiveAt(*root, "BestTag"), c.m_bestTag);
        EXPECT_EQ(audio.NewPlays(audio.m_sounds->NewRecord.audioClip), c.m_bestTag ? 1 : 0);
        EXPECT_EQ(ActiveAt(*root, "DailyBestTag"), c.m_dailyTag);
        EXPECT_EQ(ActiveAt(*root, "BestLine"), c.m_bestLine);
        EXPECT_EQ(ActiveAt(*root, "SessionBestLine"), c.m_sessionLine);
        // The manager's score is already back at 0 here, so the widget must have taken it before
        // recording the game.
        EXPECT_EQ(TextAt(*root, "Score"), std::to_string(c.m_score));
        EXPECT_EQ(TextAt(*root, "BestLine/Best"), c.m_shownBest);
        EXPECT_EQ(TextAt(*root, "SessionBestLine/SessionBest"), c.m_shownSessionBest);
        EXPECT_EQ(m_engine->Store().GetInt("bestScore" + placement, -1), c.m_storedBest);
        EXPECT_EQ(Manager().BestScore(), c.m_storedBest);
        EXPECT_EQ(Manager().BestSessionScore(), c.m_sessionBestAfter);
        EXPECT_EQ(Manager().Score(), 0);
        m_engine->Destroy(root);
        m_engine.Frames(1);
    }
}

} // namespace
