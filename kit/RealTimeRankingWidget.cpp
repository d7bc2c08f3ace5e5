/*
 * Keeps a fixed set of row objects in step with the live ranking: row i shows entry i of the
 * ranked list. The widget fills itself once on creation and again on each ranking event, until
 * destruction ends the subscription. An update first switches rows on or off and fills them, then
 * passes the number of filled rows to the extra row. That row searches the entries beyond this
 * number for the local player, so the two parts never show the same entry.
 */
#include "kit/RealTimeRankingWidget.h"

#include "kit/RankedPlayer.h"
#include "kit/Ranking.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

namespace
{
// Gives null both for an index past the end and for an unset reference, so the image and label
// lists may be shorter than m_elements and a row just skips the missing parts.
template <class T> T* At(const std::vector<platform::Ref<T>>& list, size_t i)
{
    return i < list.size() ? list[i].Get() : nullptr;
}
} // namespace

void RealTimeRankingWidget::OnCreate()
{
    // The event reports later changes only, so the direct call below is needed to show the ranking
    // as it already stands.
    Ranking::RankingChanged.Subscribe(this, &RealTimeRankingWidget::UpdateRanking);
    UpdateRanking();
}

void RealTimeRankingWidget::OnDestroy()
{
    // The subscription holds this pointer, so it must end before the widget's memory goes away.
    Ranking::RankingChanged.Unsubscribe(this, &RealTimeRankingWidget::UpdateRanking);
}

void RealTimeRankingWidget::UpdateRanking()
{
    const std::vector<RankedPlayer*>& players = Ranking::RankedPlayers();
    size_t shown = 0;
    for (size_t i = 0; i < m_elements.size(); ++i)
    {
        // With 5 rows and 3 players, rows 0 to 2 are on, rows 3 and 4 are off and shown ends at 3.
        // With 3 rows and 8 players shown is also 3, and entries 3 to 7 are left to the extra row.
        const bool hasPlayer = i < players.size();
        if (platform::Object* row = m_elements[i].Get())
            row->SetActive(hasPlayer);
        if (!hasPlayer)
            continue;
        ShowRow(i, *players[i]);
        // Counts the row even if its object reference is unset, so shown is the smaller of the two
        // list sizes.
        ++shown;
    }
    ShowExtraRow(shown);
}

void RealTimeRankingWidget::ShowRow(size_t row, const RankedPlayer& player)
{
    const bool local = player.IsLocalPlayer();
    if (platform::ui::Text* name = At(m_rankingNames, row))
    {
        // With the colour option off, the label keeps the colour it already has.
        if (m_colorLocalPlayerDifferent)
            name->SetColour(local ? m_playerTextColour : m_otherPlayerTextColour);
        name->SetText(player.Name());
    }
    if (platform::ui::Text* points = At(m_rankingPoints, row))
        points->SetText(std::to_string(player.Points()) + m_pointsSuffix);
    if (m_colorLocalPlayerDifferent)
        if (platform::ui::Image* background = At(m_rankingRenderers, row))
            background->SetColour(local ? m_playerColor : m_otherColor);
}

void RealTimeRankingWidget::ShowExtraRow(size_t shownRows)
{
    platform::Object* extra = m_extraElement.Get();
    if (!extra)
        return;
    const std::vector<RankedPlayer*>& players = Ranking::RankedPlayers();
    for (size_t i = 0; i < shownRows; ++i)
        if (players[i]->IsLocalPlayer())
        {
            // The local player already has a normal row, so the extra one would repeat it.
            extra->SetActive(false);
            return;
        }
    const RankedPlayer* local = nullptr;
    size_t rank = 0;
    for (size_t i = shownRows; i < players.size(); ++i)
        if (players[i]->IsLocalPlayer())
        {
            local = players[i];
            // The list index is zero-based and ranks start at 1: a local player at index 6 gets
            // rank 7.
            rank = i + 1;
        }
    // Without a local player there is no own rank to show; a row with stale text and rank 0 would
    // look like someone's.
    extra->SetActive(local != nullptr);
    if (!local)
        return;
    if (platform::ui::Text* name = m_rankingExtraName.Get())
        name->SetText(local->Name());
    if (platform::ui::Text* points = m_rankingExtraPoints.Get())
        points->SetText(std::to_string(local->Points()) + m_pointsSuffix);
    if (platform::ui::Text* label = m_extraRank.Get())
        label->SetText(std::to_string(rank));
}

void RealTimeRankingWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<RealTimeRankingWidget>("ZendriGameplay.RealTimeRankingWidget")
        .Field("m_pointsSuffix", &RealTimeRankingWidget::m_pointsSuffix)
        .Field("m_elements", &RealTimeRankingWidget::m_elements)
        .Field("m_rankingRenderers", &RealTimeRankingWidget::m_rankingRenderers)
        .Field("m_rankingNames", &RealTimeRankingWidget::m_rankingNames)
        .Field("m_rankingPoints", &RealTimeRankingWidget::m_rankingPoints)
        .Field("m_extraElement", &RealTimeRankingWidget::m_extraElement)
        .Field("m_rankingExtraRenderer", &RealTimeRankingWidget::m_rankingExtraRenderer)
        .Field("m_rankingExtraName", &RealTimeRankingWidget::m_rankingExtraName)
        .Field("m_rankingExtraPoints", &RealTimeRankingWidget::m_rankingExtraPoints)
        .Field("m_extraRank", &RealTimeRankingWidget::m_extraRank)
        .Field("m_colorLocalPlayerDifferent", &RealTimeRankingWidget::m_colorLocalPlayerDifferent)
        .Field("m_otherColor", &RealTimeRankingWidget::m_otherColor)
        .Field("m_playerColor", &RealTimeRankingWidget::m_playerColor)
        .Field("m_otherPlayerTextColour", &RealTimeRankingWidget::m_otherPlayerTextColour)
        .Field("m_playerTextColour", &RealTimeRankingWidget::m_playerTextColour);
}

} // namespace ZendriGameplay
