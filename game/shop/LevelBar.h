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

// The level title and the bar of delivered value against the level's target; completes the level
// as soon as the delivered value passes the target. On a retry the part of the progress that earlier
// trips left is drawn in its own shade, and a note says so and what is still to go until play has
// run a few seconds. In the tutorial a count of its deliveries shows against the number that ends
// it, and its good-job moment fills the bar to the top.
class LevelBar : public platform::Component
{
public:
    void SetValue(int64_t newValue, bool animate);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_leveltText;
    platform::Ref<platform::ui::Image> m_progressImg;
    platform::Ref<platform::ui::Image> m_keptImg;
    platform::Ref<platform::Object> m_keptNote;
    platform::Ref<platform::ui::Text> m_keptText;
    platform::Ref<platform::ui::Text> m_toGoText;
    float m_keptNoteSeconds = 4.0f; // of play, before the note goes
    platform::Ref<platform::Object> m_tutorialCount;
    platform::Ref<platform::ui::Text> m_tutorialCountText;
    float m_finishFillSeconds = 0.6f; // the tutorial's bar rising to the top at its end
    int64_t m_target = 0;
    int64_t m_currentValue = 0;
    int64_t m_followValue = 0;
    int64_t m_keptValue = 0; // progress the level had when it was configured

protected:
    void OnCreate() override;
    void OnUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void Configure();
    void Redraw();
    void ResourcesManager_ResourceValueChanged(const std::string& resource, int64_t newValue);
    void GameplayEvents_LevelLoaded();
    void GameplayEvents_GameStarted();
    void GameplayEvents_FTUEGoodJobMessage();
    void ShowTutorialCount();
    platform::Sequence HideKeptNote();

    bool m_tutorial = false;
    int m_tutorialDeliveries = -1; // the count shown; -1 before the first
    float m_finishFill = -1.0f;    // the tutorial's closing fill, from its good-job moment; -1 before
};
