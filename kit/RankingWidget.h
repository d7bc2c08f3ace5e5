#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/data/Template.h"

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

class VerticalLayoutGroup;

// The full leaderboard, listed once when the widget starts: one row per competitor in rank order.
class RankingWidget : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    platform::TemplateRef m_cellModel;
    platform::Ref<VerticalLayoutGroup> m_layout;

protected:
    void OnStart() override;
};

} // namespace ZendriGameplay
