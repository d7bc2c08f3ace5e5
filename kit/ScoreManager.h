#pragma once

#include "platform/core/Event.h"
#include "sdk/SceneSingleton.h"

#include <map>
#include <string>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// The current game's score, the best score ever (stored) and the best of this run of the app (in
// memory), each kept per named score table.
class ScoreManager : public ZendriCore::SceneSingleton<ScoreManager>
{
public:
    static constexpr const char* DEFAULT = "Detaulf";
    static constexpr const char* BEST_SCORE = "bestScore";

    static platform::Event<int> ScoreChanged;
    static platform::Event<> PlacementChanged;

    void Init() override;

    int Score() const { return m_score; }
    int BestScore() const { return m_bestScore; }
    int BestSessionScore() const { return m_bestSessionScore; }
    const std::string& ScorePlacement() const { return m_scorePlacement; }

    void AddScore(int addScore);
    void SetScore(int newScore);
    // End of a game: records the bests and starts the next game from 0, without an event.
    void UpdateScores();
    void ChangePlacement(const std::string& newPlacement);
    int GetBestScore(const std::string& placement) const;

    static void SendScoreChangedEvent(int newValue) { ScoreChanged.Send(newValue); }
    static void SendPlacementChangedChangedEvent() { PlacementChanged.Send(); }

    static void Register(platform::TypeRegistry& registry);

private:
    static std::string BestScoreKey(const std::string& placement) { return BEST_SCORE + placement; }
    void LoadPlacement();

    int m_score = 0;
    int m_bestScore = 0;
    int m_bestSessionScore = 0;
    std::string m_scorePlacement = DEFAULT;
    std::map<std::string, int> m_sessionScoreSave;
};

} // namespace ZendriGameplay
