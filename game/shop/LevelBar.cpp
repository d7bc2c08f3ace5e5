#include "game/shop/LevelBar.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/ResourcesManager.h"
#include "game/shop/ShopRules.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>

using ZendriGameplay::ResourcesManager;

void LevelBar::OnCreate()
{
    ResourcesManager::ResourceValueChanged.Subscribe(this, &LevelBar::ResourcesManager_ResourceValueChanged);
    ResourcesManager* resources = ResourcesManager::Existing();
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

void LevelBar::SetKept(int64_t kept)
{
    m_keptValue = std::max<int64_t>(0, kept);
    m_toTop = -1.0f;
    if (platform::ui::Image* image = m_keptImg.Get())
        image->SetFillAmount(ShopRules::BarShare(m_keptValue, m_target));
    if (platform::Object* note = m_keptNote.Get())
        note->SetActive(m_keptValue > 0 && m_target > 0);
    if (platform::ui::Text* text = m_keptText.Get())
        text->SetText("$" + std::to_string(m_keptValue) + " KEPT FROM YOUR LAST TRIP");
    if (platform::ui::Text* text = m_toGoText.Get())
        text->SetText("$" + std::to_string(ShopRules::AmountToGo(m_keptValue, m_target)) + " TO GO");
    Redraw();
}

void LevelBar::LetKeptNoteGo()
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

void LevelBar::ShowDeliveryCount(int delivered, int needed)
{
    if (platform::Object* count = m_deliveryCount.Get())
        count->SetActive(true);
    if (platform::ui::Text* text = m_deliveryCountText.Get())
        text->SetText(std::to_string(std::min(delivered, needed)) + " / " + std::to_string(needed));
}

void LevelBar::FillToTheTop()
{
    if (m_toTop < 0.0f)
        m_toTop = 0.0f;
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
    if (resource != economy::RESOURCE_SHOP_PROGRESS)
        return;
    m_currentValue = newValue;
    Redraw();
}

void LevelBar::OnUpdate(float deltaTime)
{
    if (m_toTop >= 0.0f && m_toTop < 1.0f)
    {
        m_toTop = m_fillToTopSeconds > 0.0f ? std::min(1.0f, m_toTop + deltaTime / m_fillToTopSeconds) : 1.0f;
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
    // Rising to the top: from where the bar stood, eased out.
    if (m_toTop >= 0.0f && fill < 1.0f)
        fill += (1.0f - fill) * (1.0f - (1.0f - m_toTop) * (1.0f - m_toTop));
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
        .Field("m_deliveryCount", &LevelBar::m_deliveryCount)
        .Field("m_deliveryCountText", &LevelBar::m_deliveryCountText)
        .Field("m_fillToTopSeconds", &LevelBar::m_fillToTopSeconds);
}
