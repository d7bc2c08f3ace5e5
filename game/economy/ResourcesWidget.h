#pragma once

#include "game/economy/CountingLabel.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace platform::ui
{
class Text;
}

namespace ZendriGameplay
{

// Shows one named counter of the resources store and counts toward every new value.
class ResourcesWidget : public CountingLabel
{
public:
    // Shows the resource's current value at once.
    void Init();
    void HandleResourceChanged(const std::string& resource, int64_t newAmmount);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourceSuffix;
    std::string m_resourcePrefix;
    int m_valueInterpSpeed = 4; // each step closes 1/speed of the gap; 0 counts by ones

protected:
    void OnCreate() override;
    void OnDestroy() override;
    int64_t StepDivisor() const override { return m_valueInterpSpeed; }
    void Write(int64_t amount) override;
};

} // namespace ZendriGameplay
