/*
 * Draws the level labels and progress bar from the experience manager's state and its two static
 * events. A gain sets a new goal that the repeating bar loop glides toward, while a level-up
 * rereads everything and places the bar at once. The goal (m_value) and the shown fill
 * (m_followValue) are shared by the event handlers and the loop.
 */
#include "kit/ExperienceWidget.h"

#include "kit/ExperienceManager.h"
#include "platform/data/Registration.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace ZendriGameplay
{

namespace
{
bool Approximately(float a, float b)
{
    // Relative tolerance for magnitudes above 1, and a fixed 1e-6 below, so values near zero can
    // still match.
    return std::abs(a - b) <= std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
}

std::string LevelLabel(const std::string& prefix, int32_t shownLevel, const std::string& suffix)
{
    // Both spaces are added even when prefix or suffix is empty.
    return prefix + " " + std::to_string(shownLevel) + " " + suffix;
}
} // namespace

void ExperienceWidget::OnCreate()
{
    ExperienceManager::XPChanged.Subscribe(this, &ExperienceWidget::OnXPChanged);
    ExperienceManager::LevelUp.Subscribe(this, &ExperienceWidget::OnLevelUp);
    Show();
}

void ExperienceWidget::OnEnable()
{
    // Sequences end when the object goes inactive, so the bar loop restarts with every enable.
    StartSequence(BarLoop());
}

void ExperienceWidget::OnDestroy()
{
    // The events are static and outlive this widget, so a subscription left behind would call into
    // a destroyed object.
    ExperienceManager::XPChanged.Unsubscribe(this, &ExperienceWidget::OnXPChanged);
    ExperienceManager::LevelUp.Unsubscribe(this, &ExperienceWidget::OnLevelUp);
}

void ExperienceWidget::OnXPChanged(float value)
{
    SetValue(value, true);
}

void ExperienceWidget::OnLevelUp(int32_t /*level*/)
{
    Show();
}

// Without a manager the labels and bar stay as they are. Otherwise goal and fill both become the
// current progress, so nothing is left to glide.
void ExperienceWidget::Show()
{
    ExperienceManager* manager = ExperienceManager::Existing();
    if (!manager)
        return;
    // Players count levels from 1.
    const int32_t level = manager->Level();
    if (platform::ui::Text* label = m_levelText.Get())
        label->SetText(LevelLabel(m_prefix, level + 1, m_suffix));
    if (platform::ui::Text* label = m_nextLevelText.Get())
        label->SetText(LevelLabel(m_prefix, level + 2, m_suffix));
    const float progress = manager->CurrentXPNormalized();
    m_value = progress;
    SetValue(progress, false);
}

void ExperienceWidget::SetValue(float newValue, bool animate)
{
    // A new goal starts the glide from the previous goal: with the fill at 0.3 on its way to 0.5,
    // a value of 0.8 jumps it to 0.5 first. Repeating 0.5 leaves the running glide alone.
    if (!(animate && Approximately(newValue, m_value)))
        m_followValue = animate ? m_value : newValue;
    m_value = newValue;
    ShowBar();
}

void ExperienceWidget::ShowBar()
{
    if (platform::ui::Image* bar = m_progressImage.Get())
        bar->SetFillAmount(m_followValue);
}

platform::Sequence ExperienceWidget::BarLoop()
{
    while (true)
    {
        // The wait comes first in each pass; without it the endless loop would never hand control
        // back.
        co_await platform::WaitSeconds{m_valueDelay};
        // Drops, remainders under one step and a speed of 0 or less, which can't be divided by,
        // all land on the goal. Otherwise, with speed 4 and step 0.02, a glide from 0 to 1 shows
        // 0.25, then 0.4375; once less than 0.08 remains, the fixed step takes over.
        if (Approximately(m_followValue, m_value) || m_value - m_followValue < m_stepValue ||
            m_valueInterpSpeed <= 0)
            m_followValue = m_value;
        else
            m_followValue +=
                std::max((m_value - m_followValue) / static_cast<float>(m_valueInterpSpeed), m_stepValue);
        ShowBar();
    }
}

void ExperienceWidget::Register(platform::TypeRegistry& registry)
{
    registry.Component<ExperienceWidget>("ZendriGameplay.ExperienceWidget")
        .Field("m_levelText", &ExperienceWidget::m_levelText)
        .Field("m_nextLevelText", &ExperienceWidget::m_nextLevelText)
        .Field("m_progressImage", &ExperienceWidget::m_progressImage)
        .Field("m_prefix", &ExperienceWidget::m_prefix)
        .Field("m_suffix", &ExperienceWidget::m_suffix)
        .Field("m_valueInterpSpeed", &ExperienceWidget::m_valueInterpSpeed)
        .Field("m_valueDelay", &ExperienceWidget::m_valueDelay)
        .Field("m_stepValue", &ExperienceWidget::m_stepValue);
}

} // namespace ZendriGameplay
