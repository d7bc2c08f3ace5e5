#include "game/shop/LevelBar.h"

#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/ShopRules.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

using ZendriGameplay::ResourcesManager;

void LevelBar::OnCreate()
{
    ResourcesManager::ResourceValueChanged.Subscribe(this, &LevelBar::ResourcesManager_ResourceValueChanged);
    GameplayEvents::Leveloaded.Subscribe(this, &LevelBar::GameplayEvents_LevelLoaded);
    GameplayEvents::GameStarted.Subscribe(this, &LevelBar::GameplayEvents_GameStarted);
    GameplayEvents::FTUEGoodJobMessage.Subscribe(this, &LevelBar::GameplayEvents_FTUEGoodJobMessage);
    Configure();
}

void LevelBar::OnDestroy()
{
    ResourcesManager::ResourceValueChanged.Unsubscribe(this,
                                                       &LevelBar::ResourcesManager_ResourceValueChanged);
    GameplayEvents::Leveloaded.Unsubscribe(this, &LevelBar::GameplayEvents_LevelLoaded);
    GameplayEvents::GameStarted.Unsubscribe(this, &LevelBar::GameplayEvents_GameStarted);
    GameplayEvents::FTUEGoodJobMessage.Unsubscribe(this, &LevelBar::GameplayEvents_FTUEGoodJobMessage);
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
    m_keptValue = m_currentValue;
    m_finishFill = -1.0f;
    // Progress at the start is what earlier trips left: told as kept, with what is still to go.
    const bool kept = m_keptValue > 0 && m_target > 0;
    if (platform::ui::Image* image = m_keptImg.Get())
        image->SetFillAmount(ShopRules::BarShare(m_keptValue, m_target));
    if (platform::Object* note = m_keptNote.Get())
        note->SetActive(kept);
    if (platform::ui::Text* text = m_keptText.Get())
        text->SetText("$" + std::to_string(m_keptValue) + " KEPT FROM YOUR LAST TRIP");
    if (platform::ui::Text* text = m_toGoText.Get())
        text->SetText("$" + std::to_string(ShopRules::AmountToGo(m_keptValue, m_target)) + " TO GO");
    m_tutorial = !ZendriGameplay::KeyValueStoreExtension::GetBool(GameManager::KEY_FTUE, false);
    if (platform::Object* count = m_tutorialCount.Get())
        count->SetActive(m_tutorial);
    m_tutorialDeliveries = -1;
    ShowTutorialCount();
    Redraw();
}

void LevelBar::GameplayEvents_GameStarted()
{
    if (platform::Object* note = m_keptNote.Get(); note && note->IsActiveSelf())
        StartSequence(HideKeptNote());
}

platform::Sequence LevelBar::HideKeptNote()
{
    co_await platform::WaitSeconds{m_keptNoteSeconds};
    if (platform::Object* note = m_keptNote.Get())
        note->SetActive(false);
}

void LevelBar::GameplayEvents_FTUEGoodJobMessage()
{
    if (m_tutorial && m_finishFill < 0.0f)
        m_finishFill = 0.0f;
    ShowTutorialCount();
}

void LevelBar::ShowTutorialCount()
{
    if (!m_tutorial)
        return;
    GameManager* manager = GameManager::Existing();
    const DeliveryZone* zone = manager ? manager->GetDeliveryZone() : nullptr;
    const int delivered = std::min(zone ? zone->DeliveryCount() : 0, DeliveryZone::REQUIRED_FTUE_DELIVERIES);
    if (delivered == m_tutorialDeliveries)
        return;
    m_tutorialDeliveries = delivered;
    if (platform::ui::Text* text = m_tutorialCountText.Get())
        text->SetText(std::to_string(delivered) + " / " +
                      std::to_string(DeliveryZone::REQUIRED_FTUE_DELIVERIES));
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

void LevelBar::OnUpdate(float deltaTime)
{
    ShowTutorialCount();
    if (m_finishFill >= 0.0f && m_finishFill < 1.0f)
    {
        m_finishFill = m_finishFillSeconds > 0.0f
                           ? std::min(1.0f, m_finishFill + deltaTime / m_finishFillSeconds)
                           : 1.0f;
        Redraw();
    }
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
    float fill = 0.0f;
    if (m_target > 0)
        fill = static_cast<float>(m_followValue) / static_cast<float>(m_target);
    // The tutorial's end: from where the bar stood, up to full, eased out.
    if (m_finishFill >= 0.0f)
    {
        const float t = 1.0f - (1.0f - m_finishFill) * (1.0f - m_finishFill);
        fill = std::max(fill, fill + (1.0f - fill) * t);
    }
    bar->SetFillAmount(fill);
}

void LevelBar::Register(platform::TypeRegistry& registry)
{
    registry.Component<LevelBar>("LevelBar")
        .Field("m_leveltText", &LevelBar::m_leveltText)
        .Field("m_progressImg", &LevelBar::m_progressImg)
        .Field("m_keptImg", &LevelBar::m_keptImg)
        .Field("m_keptNote", &LevelBar::m_keptNote)
        .Field("m_keptText", &LevelBar::m_keptText)
        .Field("m_toGoText", &LevelBar::m_toGoText)
        .Field("m_keptNoteSeconds", &LevelBar::m_keptNoteSeconds)
        .Field("m_tutorialCount", &LevelBar::m_tutorialCount)
        .Field("m_tutorialCountText", &LevelBar::m_tutorialCountText)
        .Field("m_finishFillSeconds", &LevelBar::m_finishFillSeconds);
}
