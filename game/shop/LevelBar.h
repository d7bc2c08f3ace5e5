#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <string>

namespace platform
{
class TypeRegistry;
namespace ui
{
class Image;
class Text;
} // namespace ui
} // namespace platform

// The level title and the bar of delivered value against the level's target. It only shows: the
// screen it is on tells it the level and the target, and whether the level is done is decided elsewhere.
class LevelBar : public platform::Component
{
public:
    // The level shown, counted from 0 (the title counts from 1), and the value that fills the bar.
    void SetLevel(int level, int64_t target);
    void SetValue(int64_t newValue, bool animate);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_leveltText;
    platform::Ref<platform::ui::Image> m_progressImg;
    int64_t m_target = 0;
    int64_t m_currentValue = 0;
    int64_t m_followValue = 0;

protected:
    void OnCreate() override;
    void OnUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void Redraw();
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue);
};
