/*
 * Builds a row for each competitor once, at start, in the order the ranking's list has at that
 * moment. Rows are not refreshed afterwards, so later points or a later sort do not show.
 */
#include "kit/RankingWidget.h"

#include "kit/RankedPlayer.h"
#include "kit/Ranking.h"
#include "kit/RankingCell.h"
#include "kit/VerticalLayoutGroup.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void RankingWidget::OnStart()
{
    if (!m_cellModel)
        return;
    VerticalLayoutGroup* layout = m_layout.Get();
    platform::Transform* parent = layout ? &layout->GetTransform() : &GetTransform();
    platform::Engine& engine = GetObject().GetEngine();
    // Taken as a copy, so a competitor registered while rows are being created cannot disturb the
    // loop.
    const std::vector<RankedPlayer*> players = Ranking::RankedPlayers();
    for (size_t i = 0; i < players.size(); ++i)
    {
        platform::Object* row = engine.Instantiate(*m_cellModel, parent);
        if (auto* cell = row->GetComponent<RankingCell>())
            cell->Init(players[i]->Name(), players[i]->Points(), static_cast<int32_t>(i),
                       players[i]->IsLocalPlayer());
    }
    // Arranged once, after the last row has been added.
    if (layout)
        layout->Arrange();
}

void RankingWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<RankingWidget>("ZendriGameplay.RankingWidget")
        .Field("m_cellModel", &RankingWidget::m_cellModel)
        .Field("m_layout", &RankingWidget::m_layout);
}

} // namespace ZendriGameplay
