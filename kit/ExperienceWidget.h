#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <cstdint>
#include <string>

namespace platform::ui
{
class Image;
class Text;
} // namespace platform::ui

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Shows the experience level, the next one and a progress bar that glides toward each new value:
// quickly at first, then at no less than one step per tick; it drops at once.
class ExperienceWidget : public platform::Component
{
public:
    void SetValue(float newValue, bool animate);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_levelText;
    platform::Ref<platform::ui::Text> m_nextLevelText;
    platform::Ref<platform::ui::Image> m_progressImage;
    std::string m_prefix;
    std::string m_suffix;
    int32_t m_valueInterpSpeed = 4;
    float m_valueDelay = 0.03f;
    float m_stepValue = 0.02f;
    float m_value = 0.0f;       // where the bar is heading
    float m_followValue = 0.0f; // what the bar shows

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void Show();
    void ShowBar();
    void OnXPChanged(float value);
    void OnLevelUp(int32_t level);
    platform::Sequence BarLoop();
};

} // namespace ZendriGameplay
