#include "game/shop/LevelBar.h"

#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

using ZendriGameplay::ResourcesManager;

void LevelBar::OnCreate()
{
    ResourcesManager::ResourceValueChanged.Subscribe(this, &LevelBar::ResourcesManager_ResourceValueChanged);
    GameplayEvents::Leveloaded.Subscribe(this, &LevelBar::GameplayEvents_LevelLoaded);
    Configure();
}

void LevelBar::OnDestroy()
{
    ResourcesManager::ResourceValueChanged.Unsubscribe(this,
                                                       &LevelBar::ResourcesManager_ResourceValueChanged);
    GameplayEvents::Leveloaded.Unsubscribe(this, &LevelBar::GameplayEvents_LevelLoaded);
}

void LevelBar::GameplayEvents_LevelLoaded()
{
    Configure();
}

void LevelBar::Configure()
{
    if (platform::ui::Text* title = m_leveltText.Get())
        title->SetText("Level " + std::to_string(ZendriGameplay::GameProgressManager::Level() + 1));
    m_target = GameManager::Instance()->LevelTargetValue();
    m_currentValue = m_followValue =
        ResourcesManager::Instance()->GetResource(GameManager::RESOURCE_SHOP_PROGRESS);
    Redraw();
}

void LevelBar::SetValue(int64_t newValue, bool animate)
{
    m_currentValue = newValue;
    if (!animate)
        m_followValue = newValue;
    Redraw();
}

void LevelBar::ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue)
{
    if (resource != GameManager::RESOURCE_SHOP_PROGRESS)
        return;
    m_currentValue = newValue;
    Redraw();
    GameManager* manager = GameManager::Instance();
    if (m_currentValue > m_target && !manager->LevelComplete())
    {
        manager->LevelCompleteActions();
        manager->LevelComplete(true);
    }
}

void LevelBar::OnUpdate(float /*deltaTime*/)
{
    if (m_followValue == m_currentValue)
        return;
    const int64_t d = m_currentValue - m_followValue;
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
