#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>

namespace platform
{
class TypeRegistry;
namespace ui
{
class Text;
}
} // namespace platform

namespace ZendriGameplay
{

// Shows one named counter of the resources store and counts toward every new value.
class ResourcesWidget : public platform::Component
{
public:
    // Shows the resource's current value at once.
    void Init();
    void HandleResourceChanged(const std::string& resource, int64_t newAmmount);
    // With animate the display counts toward newValue, starting from the previous target.
    void SetValue(int64_t newValue, bool animate = true);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_currentValue;
    std::string m_resource;
    std::string m_resourceSuffix;
    std::string m_resourcePrefix;
    int m_valueInterpSpeed = 4; // each step closes 1/speed of the gap; 0 counts by ones
    float m_valueDelay = 0.03f;
    int64_t m_value = 0;
    int64_t m_followValue = 0;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    platform::Sequence CountLoop();
    void Write(int64_t amount);

    platform::SequenceId m_countLoop;
};

} // namespace ZendriGameplay
