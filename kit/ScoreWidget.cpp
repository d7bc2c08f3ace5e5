/*
 * Fills score labels from the score manager in one of three ways, chosen by m_where. Start and
 * in-game widgets write their labels when shown, and the in-game kind then follows each score
 * event. The game-over kind compares the finished score with the old records, sets tags and
 * objects from the result, and then has the manager record the game. Subscriptions begin in
 * OnStart and end in OnDestroy, with m_started telling the other callbacks whether the start has
 * happened.
 */
#include "kit/ScoreWidget.h"

#include "kit/ScoreManager.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"
#include "sdk/Orbalt.h"

namespace ZendriGameplay
{

void ScoreWidget::OnStart()
{
    if (m_where == TYPE::GAME)
        ScoreManager::ScoreChanged.Subscribe(this, &ScoreWidget::ScoreManager_ScoreChanged);
    ScoreManager::PlacementChanged.Subscribe(this, &ScoreWidget::ScoreManager_PlacementChanged);
    Show();
    m_started = true;
}

void ScoreWidget::OnEnable()
{
    // The first enable is followed by the start, which shows the widget.
    if (m_started)
        Show();
}

void ScoreWidget::OnDestroy()
{
    // Subscribing happens in OnStart, so a widget destroyed before its start has nothing to undo.
    if (!m_started)
        return;
    ScoreManager::ScoreChanged.Unsubscribe(this, &ScoreWidget::ScoreManager_ScoreChanged);
    ScoreManager::PlacementChanged.Unsubscribe(this, &ScoreWidget::ScoreManager_PlacementChanged);
}

void ScoreWidget::ScoreManager_ScoreChanged(int newScore)
{
    Write(m_score, newScore);
}

void ScoreWidget::ScoreManager_PlacementChanged()
{
    Show();
}

void ScoreWidget::Show()
{
    if (m_where == TYPE::GAMEOVER)
    {
        ShowGameOver();
        return;
    }
    // Without a manager the labels keep the text they already have.
    const ScoreManager* manager = ScoreManager::Existing();
    if (!manager)
        return;
    Write(m_score, 0);
    Write(m_bestScore, manager->BestScore());
    Write(m_sessionBestScore, manager->BestSessionScore());
}

void ScoreWidget::ShowGameOver()
{
    ScoreManager* manager = ScoreManager::Existing();
    if (!manager)
        return;
    // Taken before UpdateScores, which raises the records and sets the score back to 0; the
    // comparisons below need the values from before that.
    const int score = manager->Score();
    const int best = manager->BestScore();
    const int sessionBest = manager->BestSessionScore();

    if (platform::Object* tag = m_bestTag.Get())
    {
        // A tie is no record. The sound depends on this tag being set: a widget without one plays
        // nothing.
        tag->SetActive(score > best);
        if (score > best)
            if (auto* audio = ZendriCore::Orbalt::Instance().Audio())
                if (auto sounds = audio->AudioSoundList())
                    audio->PlaySFX(sounds->NewRecord);
    }
    // Lit only for a session best that is not also an all-time best. With best 40 and session best
    // 30, a score of 35 lights this tag, while 50 lights m_bestTag instead.
    if (platform::Object* tag = m_dailyBestTag.Get())
        tag->SetActive(score <= best && score > sessionBest);
    for (const auto& object : m_toDisableOnBest)
        if (platform::Object* o = object.Get())
            o->SetActive(score <= best);
    for (const auto& object : m_toDisableOnSessionBest)
        if (platform::Object* o = object.Get())
            o->SetActive(score <= sessionBest);

    Write(m_score, score);
    // Decides whether the labels include this game. With an old best of 40 and a score of 50, the
    // updated records show 50, the others the 40 that was beaten. Both branches record the game.
    if (m_useUpdatedRecords)
    {
        manager->UpdateScores();
        Write(m_bestScore, manager->BestScore());
        Write(m_sessionBestScore, manager->BestSessionScore());
    }
    else
    {
        Write(m_bestScore, best);
        Write(m_sessionBestScore, sessionBest);
        manager->UpdateScores();
    }
}

// The suffix follows the number with no space, so 120 and "pts" give "120pts"; an unset label is
// skipped.
void ScoreWidget::Write(const platform::Ref<platform::ui::Text>& label, int value) const
{
    if (platform::ui::Text* text = label.Get())
        text->SetText(std::to_string(value) + m_suffix);
}

void ScoreWidget::Register(platform::TypeRegistry& registry)
{
    registry.Enum<TYPE>({{"START", TYPE::START}, {"GAME", TYPE::GAME}, {"GAMEOVER", TYPE::GAMEOVER}});
    registry.Component<ScoreWidget>("ZendriGameplay.ScoreWidget")
        .Field("m_where", &ScoreWidget::m_where)
        .Field("m_score", &ScoreWidget::m_score)
        .Field("m_bestScore", &ScoreWidget::m_bestScore)
        .Field("m_sessionBestScore", &ScoreWidget::m_sessionBestScore)
        .Field("m_suffix", &ScoreWidget::m_suffix)
        .Field("m_useUpdatedRecords", &ScoreWidget::m_useUpdatedRecords)
        .Field("m_bestTag", &ScoreWidget::m_bestTag)
        .Field("m_dailyBestTag", &ScoreWidget::m_dailyBestTag)
        .Field("m_toDisableOnBest", &ScoreWidget::m_toDisableOnBest)
        .Field("m_toDisableOnSessionBest", &ScoreWidget::m_toDisableOnSessionBest);
}

} // namespace ZendriGameplay
