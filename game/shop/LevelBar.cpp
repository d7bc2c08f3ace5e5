/*
 * Shows shop progress as a bar that runs after the real value. Changes of the progress resource,
 * or SetValue, move m_currentValue; OnUpdate brings m_followValue closer on each call, and Redraw
 * fills the bar from m_followValue over m_target.
 */
#include "game/shop/LevelBar.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/ResourcesManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using ZendriGameplay::ResourcesManager;

void LevelBar::OnCreate()
{
    ResourcesManager::ResourceValueChanged.Subscribe(this, &LevelBar::ResourcesManager_ResourceValueChanged);
    ResourcesManager* resources = ResourcesManager::Existing();
    // Both values start equal, so the bar opens at the stored progress without running up to it.
    m_currentValue = m_followValue = resources ? resources->GetResource(economy::RESOURCE_SHOP_PROGRESS) : 0;
    Redraw();
}

void LevelBar::OnDestroy()
{
    ResourcesManager::ResourceValueChanged.Unsubscribe(this,
                                                       &LevelBar::ResourcesManager_ResourceValueChanged);
}

void LevelBar::SetLevel(int level, int64_t target)
{
    if (platform::ui::Text* title = m_leveltText.Get())
        title->SetText("Level " + std::to_string(level + 1));
    m_target = target;
    Redraw();
}

void LevelBar::SetValue(int64_t newValue, bool animate)
{
    m_currentValue = newValue;
    // Without animation the shown value jumps along, which leaves OnUpdate nothing to do.
    if (!animate)
        m_followValue = newValue;
    Redraw();
}

void LevelBar::ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue)
{
    if (resource != economy::RESOURCE_SHOP_PROGRESS)
        return;
    m_currentValue = newValue;
    Redraw();
}

void LevelBar::OnUpdate(float /*deltaTime*/)
{
    if (m_followValue == m_currentValue)
        return;
    const int64_t d = m_currentValue - m_followValue;
    // Covers a quarter of the gap per update, whatever the frame time. Whole-number division would
    // give 0 for a gap of 3 or less, so the rest goes in ones: from 0 to 10 the bar shows 2, 4, 5,
    // 6, 7, 8, 9, 10.
    if (d > 3 || d < -3)
        m_followValue += d / 4;
    else
        m_followValue += d > 0 ? 1 : -1;
    Redraw();
}

void LevelBar::Redraw()
{
    platform::ui::Image* bar = m_progressImg.Get();
    if (!bar)
        return;
    // A level without a target has nothing to fill the bar with: it stays empty (and 0 divides nothing).
    if (m_target <= 0)
        bar->SetFillAmount(0.0f);
    else
        bar->SetFillAmount(static_cast<float>(m_followValue) / static_cast<float>(m_target));
}

void LevelBar::Register(platform::TypeRegistry& registry)
{
    registry.Component<LevelBar>("LevelBar")
        .Field("m_leveltText", &LevelBar::m_leveltText)
        .Field("m_progressImg", &LevelBar::m_progressImg);
}
