/*
 * Declares a leaderboard row with its references, point texts and two independent colour schemes:
 * one tints the background by whose row it is, the other the position label by place.
 */
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/vec4.hpp>
#include <string>

namespace platform::ui
{
class Image;
class Text;
} // namespace platform::ui

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// One row of the full leaderboard.
class RankingCell : public platform::Component
{
public:
    // position counts from 0; the label shows it from 1.
    void Init(const std::string& name, int32_t points, int32_t position, bool isPlayer);

    static void Register(platform::TypeRegistry& registry);

    // Any space wanted between this text and the number has to be part of it, as with the suffix.
    std::string m_pointsPrefix = "$";
    std::string m_pointsSuffix = "pts";
    platform::Ref<platform::ui::Image> m_renderer;
    platform::Ref<platform::ui::Text> m_name;
    platform::Ref<platform::ui::Text> m_points;
    platform::Ref<platform::ui::Text> m_position;
    // Off by default, which leaves m_otherColor and m_playerColor unused.
    bool m_colorLocalPlayerDifferent = false;
    glm::vec4 m_otherColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 m_playerColor{0.5f, 0.5f, 0.5f, 1.0f};
    bool m_colorWinningPositions = true;
    glm::vec4 m_firstColor{1.0f, 0.92f, 0.016f, 1.0f};
    glm::vec4 m_secondColor{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 m_thirdColor{1.0f, 0.0f, 1.0f, 1.0f};
    // Used from the fourth place on, while m_colorWinningPositions is set.
    glm::vec4 m_normalColor{0.0f, 0.0f, 0.0f, 1.0f};
};

} // namespace ZendriGameplay
