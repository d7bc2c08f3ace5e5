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
class Image;
class Text;
} // namespace ui
class Object;
} // namespace platform

// The level title and the bar of delivered value against the level's target. It only shows: the
// screen it is on tells it the level and the target, and whether the level is done is decided elsewhere.
// Told what earlier trips left, it draws that part in its own shade, with a note of it and of what is
// still to go until it is told to let the note go; told a count of deliveries toward a number (the
// tutorial's), it shows it; told to fill to the top (the tutorial's good-job moment), it rises there.
class LevelBar : public platform::Component
{
public:
    // The level shown, counted from 0 (the title counts from 1), and the value that fills the bar.
    void SetLevel(int level, int64_t target);
    void SetValue(int64_t newValue, bool animate);
    // The progress the level had when its play began, kept from earlier trips.
    void SetKept(int64_t kept);
    // The note of the kept part goes m_keptNoteSeconds later (of game time).
    void LetKeptNoteGo();
    void ShowDeliveryCount(int delivered, int needed);
    void FillToTheTop();

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_leveltText;
    platform::Ref<platform::ui::Image> m_progressImg;
    platform::Ref<platform::ui::Image> m_keptImg;
    platform::Ref<platform::Object> m_keptNote;
    platform::Ref<platform::ui::Text> m_keptText;
    platform::Ref<platform::ui::Text> m_toGoText;
    float m_keptNoteSeconds = 4.0f;
    platform::Ref<platform::Object> m_deliveryCount;
    platform::Ref<platform::ui::Text> m_deliveryCountText;
    float m_fillToTopSeconds = 0.6f;
    int64_t m_target = 0;
    int64_t m_currentValue = 0;
    int64_t m_followValue = 0;
    int64_t m_keptValue = 0;

protected:
    void OnCreate() override;
    void OnUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void Redraw();
    platform::Sequence HideKeptNote();
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue);

    float m_toTop = -1.0f; // how far the rise to the top has come (0 to 1); -1 before it began
};
