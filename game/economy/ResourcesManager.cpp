/*
 * Caches named counters in a map over the persistent store. Reads and changes reach a counter
 * through ValueOf, which loads it on first use, and every change goes through SetValue, which
 * saves, caches and announces it. RegisterResource reads the store again and announces the result
 * even if the id was already cached.
 */
#include "game/economy/ResourcesManager.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/SaturatingMath.h"
#include "platform/data/Registration.h"

namespace ZendriGameplay
{

platform::Event<const std::string&, int64_t> ResourcesManager::ResourceValueChanged;

namespace
{
// An absent value reads as 0, and one beyond MAX_MONEY in either direction reads as that limit.
int64_t LoadStored(const std::string& resourceId)
{
    return KeyValueStoreExtension::GetLongInRange(ResourcesManager::PREFS_RESOURCE + resourceId, 0,
                                                  -economy::MAX_MONEY, economy::MAX_MONEY);
}
} // namespace

void ResourcesManager::RegisterResource(const std::string& resourceId)
{
    int64_t value = LoadStored(resourceId);
    m_resourcesValues.insert_or_assign(resourceId, value);
    SendResourceValueChanged(resourceId, value);
}

int64_t ResourcesManager::GetResource(const std::string& resourceId)
{
    return ValueOf(resourceId);
}

void ResourcesManager::Add(const std::string& resourceId, int64_t value)
{
    SetValue(resourceId, AddSaturated(ValueOf(resourceId), value));
}

void ResourcesManager::OverrideValue(const std::string& resourceId, int64_t newValue)
{
    SetValue(resourceId, newValue);
}

bool ResourcesManager::Purchase(const std::string& resourceId, int64_t cost)
{
    int64_t value = ValueOf(resourceId);
    // A cost equal to the value is accepted and leaves 0.
    if (value < cost)
        return false;
    SetValue(resourceId, SubtractSaturated(value, cost));
    return true;
}

bool ResourcesManager::CanAfford(const std::string& resourceId, int64_t cost)
{
    return ValueOf(resourceId) >= cost;
}

int64_t& ResourcesManager::ValueOf(const std::string& resourceId)
{
    auto it = m_resourcesValues.find(resourceId);
    // Loading here announces nothing, so a plain read of an unregistered id does not trigger
    // listeners.
    if (it == m_resourcesValues.end())
        it = m_resourcesValues.emplace(resourceId, LoadStored(resourceId)).first;
    return it->second;
}

void ResourcesManager::SetValue(const std::string& resourceId, int64_t value)
{
    // The store and the map are updated before the event, so a listener that reads the resource
    // back gets the new value.
    KeyValueStoreExtension::SetLong(PREFS_RESOURCE + resourceId, value);
    m_resourcesValues.insert_or_assign(resourceId, value);
    SendResourceValueChanged(resourceId, value);
}

void ResourcesManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<ResourcesManager>("ZendriGameplay.ResourcesManager");
}

} // namespace ZendriGameplay
