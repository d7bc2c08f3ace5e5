#pragma once

#include "platform/core/Event.h"
#include "sdk/SceneSingleton.h"

#include <cstdint>
#include <map>
#include <string>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Named persistent 64-bit counters. Every change is written to the store at once and announced.
class ResourcesManager : public ZendriCore::SceneSingleton<ResourcesManager>
{
public:
    using StringLongDelegate = platform::Delegate<const std::string&, int64_t>;

    static constexpr const char* PREFS_RESOURCE = "Resource_";

    // (resource id, new value) after every change, and when a resource is registered.
    static platform::Event<const std::string&, int64_t> ResourceValueChanged;

    void Init() override {}

    // Loads the stored value of the id and announces it.
    void RegisterResource(const std::string& resourceId);
    int64_t GetResource(const std::string& resourceId);
    void Add(const std::string& resourceId, int64_t value);
    void OverrideValue(const std::string& resourceId, int64_t newValue);
    // False, and nothing changes, when the resource holds less than cost.
    bool Purchase(const std::string& resourceId, int64_t cost);
    bool CanAfford(const std::string& resourceId, int64_t cost);

    static void SendResourceValueChanged(const std::string& resource, int64_t newValue)
    {
        ResourceValueChanged.Send(resource, newValue);
    }
    static void Register(platform::TypeRegistry& registry);

private:
    // An id used before it was registered is loaded from the store rather than read as 0, so a
    // later write cannot replace the stored value with one that ignores it.
    int64_t& ValueOf(const std::string& resourceId);
    void SetValue(const std::string& resourceId, int64_t value);

    std::map<std::string, int64_t, std::less<>> m_resourcesValues;
};

} // namespace ZendriGameplay
