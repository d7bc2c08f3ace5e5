/*
 * Moves one clock value, m_timer, down or up while running and writes it as text to the bound
 * label. StartCountDown or StartTimer picks the direction, and pausing only clears the running
 * flag, so the value survives. OnCreate sorts the timed actions from the highest time to the
 * lowest; OnUpdate depends on that order, because it looks at the front entry alone and removes it
 * when it fires.
 */
#include "game/shop/SupermarketTimerWidget.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

// Shared by all widgets: the latest fired action leaves its second here before its handlers run,
// so they can read it through ActionTime().
int SupermarketTimerWidget::s_actionTime = 0;

void SupermarketTimerWidget::OnCreate()
{
    // A stable sort, so actions with equal times keep their order from the data. One entry fires
    // per new second: two actions at 10 fire at seconds 10 and 9.
    std::stable_sort(m_timeActions.begin(), m_timeActions.end(),
                     [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void SupermarketTimerWidget::StartCountDown(float seconds, Callback callback)
{
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

void SupermarketTimerWidget::StartTimer()
{
    m_timer = 0.0f;
    m_running = true;
    m_countDown = false;
}

void SupermarketTimerWidget::OnUpdate(float dt)
{
    if (m_running)
    {
        if (m_countDown)
        {
            m_timer -= dt;
            if (m_timer <= 0.0f)
            {
                // The value is pinned to 0 and the clock stopped before the call, so the callback
                // sees a finished clock: 0.01 s left and a step of 0.016 s give 0, not -0.006.
                m_timer = 0.0f;
                m_running = false;
                if (m_countDownFinishedCallback)
                    m_countDownFinishedCallback();
            }
        }
        else
            m_timer += dt;
        RefreshDisplay();
        if (!m_timeActions.empty())
        {
            // m_lastSecond lets the list be tested once per whole second instead of at each
            // update.
            const int s = static_cast<int>(std::floor(m_timer));
            if (s != m_lastSecond)
            {
                // At or above rather than equal, so a long frame loses nothing: a jump from 12.2
                // to 9.8 still fires an action set for 11.
                if (m_timeActions.front().time >= s)
                {
                    // For a fractional clock value this is the number the SECONDS format shows: at
                    // 10.98 s is 10 and both give 11.
                    s_actionTime = s + 1;
                    // Taken off the list first: an action may touch the widget again.
                    const std::vector<platform::Binding> action = std::move(m_timeActions.front().action);
                    m_timeActions.erase(m_timeActions.begin());
                    platform::InvokeAll(action);
                }
                m_lastSecond = s;
            }
        }
    }
    // Also reached while the clock stands still, so a change made by AddTime, SetTime or Reset
    // shows during a pause.
    RefreshDisplay();
}

std::string SupermarketTimerWidget::FormatTime(float seconds, Format format)
{
    // Just under 1, so an exact whole second is not raised; in double, because in float the sum
    // already rounds up to the next whole second from 128 s on.
    const int a = static_cast<int>(std::floor(static_cast<double>(seconds) + 0.999999));
    // 65.2 becomes 66 and reads "01:06", while exactly 65 stays 65 and reads "01:05".
    switch (format)
    {
    case Format::MINUTES_SECONDS:
    {
        char text[32];
        std::snprintf(text, sizeof(text), "%02d:%02d", a / 60, a % 60);
        return text;
    }
    case Format::SECONDS:
        return std::to_string(a);
    case Format::SECONDS_PLUS_1:
        return std::to_string(a + 1);
    }
    // Reached by a value outside the enumeration; RefreshDisplay then leaves the label's text as
    // it is.
    return "";
}

void SupermarketTimerWidget::RefreshDisplay()
{
    platform::ui::Text* display = m_display.Get();
    if (!display)
        return;
    const std::string text = FormatTime(m_timer, m_displayFormat);
    if (!text.empty())
        display->SetText(text);
}

void SupermarketTimerWidget::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Format>({{"MINUTES_SECONDS", Format::MINUTES_SECONDS},
                           {"SECONDS", Format::SECONDS},
                           {"SECONDS_PLUS_1", Format::SECONDS_PLUS_1}});
    registry.Component<SupermarketTimerWidget>("SupermarketTimerWidget")
        .Field("m_display", &SupermarketTimerWidget::m_display)
        .Field("m_displayFormat", &SupermarketTimerWidget::m_displayFormat)
        .Field("m_timeActions", &SupermarketTimerWidget::m_timeActions)
        .Operation("PauseTimer", &SupermarketTimerWidget::PauseTimer)
        .Operation("ResumeTimer", &SupermarketTimerWidget::ResumeTimer)
        .Operation("AddTime", &SupermarketTimerWidget::AddTime);
}
