/*
 * Ties a competitor's lifetime to its entry in the static ranking and marks that ranking when
 * points change. The sort happens later, so the order may lag behind the points until then.
 */
#include "kit/RankedPlayer.h"

#include "kit/Ranking.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void RankedPlayer::OnCreate()
{
    Ranking::RegisterElement(this);
}

void RankedPlayer::OnDestroy()
{
    // The ranking holds plain pointers, so the entry has to go before the object does.
    Ranking::DeregisterElement(this);
}

// Does not mark the ranking; the new values count at its next sort.
void RankedPlayer::Init(const std::string& name, bool isLocalPlayer)
{
    m_name = name;
    m_isLocalPlayer = isLocalPlayer;
    m_points = 0;
}

void RankedPlayer::AddPoints(int32_t points)
{
    m_points += points;
    Ranking::ScoreChanged();
}

void RankedPlayer::SetPoints(int32_t points)
{
    m_points = points;
    Ranking::ScoreChanged();
}

void RankedPlayer::Register(platform::TypeRegistry& registry)
{
    registry.Component<RankedPlayer>("ZendriGameplay.RankedPlayer")
        .Field("m_points", &RankedPlayer::m_points)
        .Field("m_name", &RankedPlayer::m_name)
        .Field("m_isLocalPlayer", &RankedPlayer::m_isLocalPlayer)
        .Operation("AddPoints", &RankedPlayer::AddPoints)
        .Operation("SetPoints", &RankedPlayer::SetPoints);
}

} // namespace ZendriGameplay
