#pragma once

#include "platform/core/Event.h"
#include "sdk/SceneSingleton.h"

#include <cstdint>
#include <string>
#include <vector>

namespace ZendriGameplay
{

class RankedPlayer;

// The leaderboard: every competitor, kept sorted. Point changes only mark it; the sort and the
// single RankingChanged of a frame come after the frame's other work.
class Ranking : public ZendriCore::SceneSingleton<Ranking>
{
public:
    void Init() override;

    static const std::vector<RankedPlayer*>& RankedPlayers() { return s_ranking; }
    static void RegisterElement(RankedPlayer* rankedElement);
    static void DeregisterElement(RankedPlayer* rankedElement);
    static void Clear() { s_ranking.clear(); }
    static void ScoreChanged();
    // Negative when x ranks before y.
    static int32_t Compare(const RankedPlayer* x, const RankedPlayer* y);
    // Alphabetical order of two names, letters before their case; negative when a comes first.
    static int32_t CompareNames(const std::string& a, const std::string& b);
    static void SendRankingChangedEvent();

    static void Register(platform::TypeRegistry& registry);

    static std::vector<RankedPlayer*> s_ranking;
    static platform::Event<> RankingChanged;

    bool m_scoreChanged = false;

protected:
    void OnLateUpdate(float deltaTime) override;
};

} // namespace ZendriGameplay
