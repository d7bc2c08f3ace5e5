#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/vec4.hpp>
#include <string>
#include <vector>

namespace platform
{
class Object;
}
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

class RankedPlayer;

// The leading few competitors, live, plus an extra row with the local player's own rank when the
// player is not among them.
class RealTimeRankingWidget : public platform::Component
{
public:
    void UpdateRanking();

    static void Register(platform::TypeRegistry& registry);

    std::string m_pointsSuffix = "pts";
    // Parallel: row i is m_elements[i] with its image and labels at i.
    std::vector<platform::Ref<platform::Object>> m_elements;
    std::vector<platform::Ref<platform::ui::Image>> m_rankingRenderers;
    std::vector<platform::Ref<platform::ui::Text>> m_rankingNames;
    std::vector<platform::Ref<platform::ui::Text>> m_rankingPoints;
    platform::Ref<platform::Object> m_extraElement;
    platform::Ref<platform::ui::Image> m_rankingExtraRenderer;
    platform::Ref<platform::ui::Text> m_rankingExtraName;
    platform::Ref<platform::ui::Text> m_rankingExtraPoints;
    platform::Ref<platform::ui::Text> m_extraRank;
    bool m_colorLocalPlayerDifferent = true;
    glm::vec4 m_otherColor{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec4 m_playerColor{1.0f, 0.92f, 0.016f, 1.0f};
    glm::vec4 m_otherPlayerTextColour{0.5f, 0.5f, 0.5f, 1.0f};
    glm::vec4 m_playerTextColour{0.0f, 0.0f, 0.0f, 1.0f};

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void ShowRow(size_t row, const RankedPlayer& player);
    void ShowExtraRow(size_t shownRows);
};

} // namespace ZendriGameplay
