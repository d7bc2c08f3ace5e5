/*
 * Holds the running score and two records for the current score table, and announces changes
 * through static events shared by all listeners. Points arrive during a game, and UpdateScores
 * then compares the result with both records and clears it. The stored record survives in the
 * key-value store, while session records live in a map that is lost with the object. Switching
 * tables reloads all three numbers.
 */
#include "kit/ScoreManager.h"

#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"

#include <cstdint>
#include <limits>

namespace ZendriGameplay
{

platform::Event<int> ScoreManager::ScoreChanged;
platform::Event<> ScoreManager::PlacementChanged;

void ScoreManager::Init()
{
    LoadPlacement();
}

void ScoreManager::AddScore(int addScore)
{
    // Saturates rather than wrapping: a wrapped score would turn a record into a loss.
    const int64_t sum = static_cast<int64_t>(m_score) + addScore;
    if (sum > std::numeric_limits<int>::max())
        m_score = std::numeric_limits<int>::max();
    else if (sum < std::numeric_limits<int>::min())
        m_score = std::numeric_limits<int>::min();
    else
        m_score = static_cast<int>(sum);
    // Sent even when the value did not change, as after adding 0 or at the limit; SetScore stays
    // silent for an equal value.
    SendScoreChangedEvent(m_score);
}

void ScoreManager::SetScore(int newScore)
{
    if (newScore == m_score)
        return;
    m_score = newScore;
    SendScoreChangedEvent(newScore);
}

void ScoreManager::UpdateScores()
{
    // Strictly greater, so a tie writes nothing. A table without a record starts at 0, so a first
    // game must end above 0 to count.
    if (m_score > m_bestScore)
    {
        m_bestScore = m_score;
        platform::Engine::Current().Store().SetInt(BestScoreKey(m_scorePlacement), m_bestScore);
    }
    if (m_score > m_bestSessionScore)
    {
        m_bestSessionScore = m_score;
        // Kept per table so that switching away and back restores this session's record.
        m_sessionScoreSave[m_scorePlacement] = m_score;
    }
    m_score = 0;
}

void ScoreManager::ChangePlacement(const std::string& newPlacement)
{
    if (newPlacement == m_scorePlacement)
        return;
    m_scorePlacement = newPlacement;
    // Loading comes before the event so that listeners read the new table's numbers. The
    // unfinished score is dropped without being recorded.
    LoadPlacement();
    SendPlacementChangedChangedEvent();
}

int ScoreManager::GetBestScore(const std::string& placement) const
{
    // An empty name means the current table, whose record is already in memory.
    if (placement.empty() || placement == m_scorePlacement)
        return m_bestScore;
    return platform::Engine::Current().Store().GetInt(BestScoreKey(placement), 0);
}

void ScoreManager::LoadPlacement()
{
    m_score = 0;
    const auto session = m_sessionScoreSave.find(m_scorePlacement);
    m_bestSessionScore = session == m_sessionScoreSave.end() ? 0 : session->second;
    m_bestScore = platform::Engine::Current().Store().GetInt(BestScoreKey(m_scorePlacement), 0);
}

void ScoreManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<ScoreManager>("ZendriGameplay.ScoreManager")
        .Operation("AddScore", &ScoreManager::AddScore)
        .Operation("SetScore", &ScoreManager::SetScore)
        .Operation("UpdateScores", &ScoreManager::UpdateScores)
        .Operation("ChangePlacement", &ScoreManager::ChangePlacement);
}

} // namespace ZendriGameplay
