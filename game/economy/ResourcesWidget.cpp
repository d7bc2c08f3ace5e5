#include "game/economy/ResourcesWidget.h"

#include "game/economy/MoneyFormat.h"
#include "game/economy/ResourcesManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

namespace ZendriGameplay
{

void ResourcesWidget::OnCreate()
{
    ResourcesManager::ResourceValueChanged.Subscribe(this, &ResourcesWidget::HandleResourceChanged);
    Init();
}

// The loop runs while the widget is live, so a counter hidden mid-count picks up again when shown.
void ResourcesWidget::OnEnable()
{
    if (!m_countLoop)
        m_countLoop = StartSequence(CountLoop());
}

void ResourcesWidget::OnDisable()
{
    StopSequence(m_countLoop);
    m_countLoop = {};
}

void ResourcesWidget::OnDestroy()
{
    ResourcesManager::ResourceValueChanged.Unsubscribe(this, &ResourcesWidget::HandleResourceChanged);
}

void ResourcesWidget::Init()
{
    const int64_t value = ResourcesManager::Instance()->GetResource(m_resource);
    m_value = value;
    SetValue(value, false);
}

void ResourcesWidget::HandleResourceChanged(const std::string& resource, int64_t newAmmount)
{
    if (resource == m_resource)
        SetValue(newAmmount, true);
}

void ResourcesWidget::SetValue(int64_t newValue, bool animate)
{
    if (!animate)
        m_followValue = newValue;
    else if (newValue != m_value)
        m_followValue = m_value; // a new amount restarts the count from the previous target
    Write(m_followValue);
    m_value = newValue;
}

platform::Sequence ResourcesWidget::CountLoop()
{
    while (true)
    {
        if (m_value != m_followValue)
        {
            m_followValue = StepToward(m_followValue, m_value, m_valueInterpSpeed);
            Write(m_followValue);
        }
        co_await platform::WaitSeconds{m_valueDelay};
    }
}

void ResourcesWidget::Write(int64_t amount)
{
    if (platform::ui::Text* label = m_currentValue.Get())
        label->SetText(m_resourcePrefix + FormatGrouped(amount) + m_resourceSuffix);
}

void ResourcesWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<ResourcesWidget>("ZendriGameplay.ResourcesWidget")
        .Field("m_currentValue", &ResourcesWidget::m_currentValue)
        .Field("m_resource", &ResourcesWidget::m_resource)
        .Field("m_resourceSuffix", &ResourcesWidget::m_resourceSuffix)
        .Field("m_resourcePrefix", &ResourcesWidget::m_resourcePrefix)
        .Field("m_valueInterpSpeed", &ResourcesWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ResourcesWidget::m_valueDelay)
        .Field("m_value", &ResourcesWidget::m_value)
        .Field("m_followValue", &ResourcesWidget::m_followValue);
}

} // namespace ZendriGameplay
