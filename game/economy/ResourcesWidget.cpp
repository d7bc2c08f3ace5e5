/*
 * Binds a counting label to one resource id. Creation subscribes to the shared change event and
 * shows the current value without counting; later events for the same id count toward the new
 * value, and destruction ends the subscription.
 */
#include "game/economy/ResourcesWidget.h"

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

void ResourcesWidget::OnDestroy()
{
    ResourcesManager::ResourceValueChanged.Unsubscribe(this, &ResourcesWidget::HandleResourceChanged);
}

void ResourcesWidget::Init()
{
    ResourcesManager* resources = ResourcesManager::Existing();
    // GetResource loads an id nobody has registered yet from the store. With no manager the label
    // starts at 0 and waits for an event.
    const int64_t value = resources ? resources->GetResource(m_resource) : 0;
    // m_value is a registered field and may hold a number from the scene data, so the real amount
    // replaces it first.
    m_value = value;
    SetValue(value, false);
}

void ResourcesWidget::HandleResourceChanged(const std::string& resource, int64_t newAmmount)
{
    // The event is shared by all resources, so changes to other ids are ignored.
    if (resource == m_resource)
        SetValue(newAmmount, true);
}

void ResourcesWidget::Write(int64_t amount)
{
    WriteTo(m_currentValue.Get(), m_resourcePrefix, amount, m_resourceSuffix);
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
