/*
 * Writes one competitor's values into the labels and colours of a row. The values are copied in
 * and no link to the competitor is kept, so Init has to be called again to show a change. A label
 * or image that is not set is skipped, and the others are still filled.
 */
#include "kit/RankingCell.h"

#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

void RankingCell::Init(const std::string& name, int32_t points, int32_t position, bool isPlayer)
{
    if (platform::ui::Text* label = m_name.Get())
        label->SetText(name);
    // The three parts are joined without spaces: 1200 points with the default texts read
    // "$1200pts".
    if (platform::ui::Text* label = m_points.Get())
        label->SetText(m_pointsPrefix + std::to_string(points) + m_pointsSuffix);
    // With the flag off the background keeps the colour it already has, for the local player too.
    if (m_colorLocalPlayerDifferent)
        if (platform::ui::Image* background = m_renderer.Get())
            background->SetColour(isPlayer ? m_playerColor : m_otherColor);
    if (platform::ui::Text* label = m_position.Get())
    {
        // The index 0 is shown as "1".
        label->SetText(std::to_string(position + 1));
        // Only the position label is tinted. Indices 0 to 2 have their own colours and 3 onwards
        // share m_normalColor.
        if (m_colorWinningPositions)
            label->SetColour(position == 0   ? m_firstColor
                             : position == 1 ? m_secondColor
                             : position == 2 ? m_thirdColor
                                             : m_normalColor);
    }
}

void RankingCell::Register(platform::TypeRegistry& registry)
{
    registry.Component<RankingCell>("ZendriGameplay.RankingCell")
        .Field("m_pointsPrefix", &RankingCell::m_pointsPrefix)
        .Field("m_pointsSuffix", &RankingCell::m_pointsSuffix)
        .Field("m_renderer", &RankingCell::m_renderer)
        .Field("m_name", &RankingCell::m_name)
        .Field("m_points", &RankingCell::m_points)
        .Field("m_position", &RankingCell::m_position)
        .Field("m_colorLocalPlayerDifferent", &RankingCell::m_colorLocalPlayerDifferent)
        .Field("m_otherColor", &RankingCell::m_otherColor)
        .Field("m_playerColor", &RankingCell::m_playerColor)
        .Field("m_colorWinningPositions", &RankingCell::m_colorWinningPositions)
        .Field("m_firstColor", &RankingCell::m_firstColor)
        .Field("m_secondColor", &RankingCell::m_secondColor)
        .Field("m_thirdColor", &RankingCell::m_thirdColor)
        .Field("m_normalColor", &RankingCell::m_normalColor);
}

} // namespace ZendriGameplay
