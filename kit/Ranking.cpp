#include "kit/Ranking.h"

#include "kit/RankedPlayer.h"
#include "platform/data/Registration.h"

#include <algorithm>

namespace ZendriGameplay
{

std::vector<RankedPlayer*> Ranking::s_ranking;
platform::Event<> Ranking::RankingChanged;

void Ranking::Init()
{
    // Competitors created before the ranking could not mark it.
    m_scoreChanged = !s_ranking.empty();
}

void Ranking::RegisterElement(RankedPlayer* rankedElement)
{
    if (!rankedElement || std::find(s_ranking.begin(), s_ranking.end(), rankedElement) != s_ranking.end())
        return;
    s_ranking.push_back(rankedElement);
    ScoreChanged();
}

void Ranking::DeregisterElement(RankedPlayer* rankedElement)
{
    auto found = std::find(s_ranking.begin(), s_ranking.end(), rankedElement);
    if (found != s_ranking.end())
        s_ranking.erase(found);
}

void Ranking::ScoreChanged()
{
    // Only a ranking that already exists is marked; without one the order simply waits.
    if (Ranking* ranking = s_instance.Get())
        ranking->m_scoreChanged = true;
}

void Ranking::OnLateUpdate(float /*deltaTime*/)
{
    if (!m_scoreChanged)
        return;
    std::stable_sort(s_ranking.begin(), s_ranking.end(),
                     [](const RankedPlayer* x, const RankedPlayer* y) { return Compare(x, y) < 0; });
    m_scoreChanged = false;
    SendRankingChangedEvent();
}

int32_t Ranking::Compare(const RankedPlayer* x, const RankedPlayer* y)
{
    if (x->Points() != y->Points())
        return x->Points() > y->Points() ? -1 : 1;
    if (x == y)
        return 0;
    if (x->IsLocalPlayer() != y->IsLocalPlayer())
        return x->IsLocalPlayer() ? -1 : 1;
    // Reverse alphabetical: y's name against x's.
    return CompareNames(y->Name(), x->Name());
}

namespace
{
char Fold(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
} // namespace

int32_t Ranking::CompareNames(const std::string& a, const std::string& b)
{
    // Letters first, as a reader orders names ("alice" before "Bob"); case only breaks ties, lower
    // case first. Other characters, UTF-8 included, order by their code.
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
    {
        const auto ca = static_cast<unsigned char>(Fold(a[i]));
        const auto cb = static_cast<unsigned char>(Fold(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    for (size_t i = 0; i < common; ++i)
        if (a[i] != b[i])
            return a[i] > b[i] ? -1 : 1; // lower case has the higher code
    return 0;
}

void Ranking::SendRankingChangedEvent()
{
    RankingChanged.Send();
}

void Ranking::Register(platform::TypeRegistry& registry)
{
    registry.Component<Ranking>("ZendriGameplay.Ranking");
}

} // namespace ZendriGameplay
