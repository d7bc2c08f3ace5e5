/*
 * Runs a clock that counts up or down, shows it in a label and fires timed actions as whole
 * seconds change. StartTimer or StartCountDown sets the mode, and OnUpdate then moves the clock,
 * calls back at the end of a count-down, writes the label and looks at the action list, in that
 * order. Actions are used up: each leaves the list as it runs.
 */
#include "kit/TimerWidget.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ZendriGameplay
{

// One value for the whole class: the clock second at which an action last fired, set just before
// its bindings run.
int TimerWidget::s_actionTime = 0;

namespace
{
// At least two digits, the sign in front: -5 is "-05".
std::string TwoDigits(long long value)
{
    std::string digits = std::to_string(std::llabs(value));
    if (digits.size() < 2)
        digits.insert(0, 2 - digits.size(), '0');
    return value < 0 ? "-" + digits : digits;
}
} // namespace

void TimerWidget::OnCreate()
{
    // Latest time first, so the front of the list is the next action a count-down reaches. Equal
    // times end up in no fixed order.
    std::sort(m_timeActions.begin(), m_timeActions.end(),
              [](const TimeAction& a, const TimeAction& b) { return a.time > b.time; });
}

void TimerWidget::StartTimer()
{
    m_timer = 0.0f;
    m_running = true;
    m_countDown = false;
}

void TimerWidget::StartCountDown(float seconds, Callback callback)
{
    // OnUpdate lowers m_timer and leaves m_time alone. A length of zero or less ends on the next
    // update, callback included.
    m_time = m_timer = seconds;
    m_running = true;
    m_countDown = true;
    m_countDownFinishedCallback = std::move(callback);
}

void TimerWidget::OnUpdate(float dt)
{
    if (!m_running)
        return;
    if (m_countDown)
    {
        m_timer -= dt;
        if (m_timer <= 0.0f)
        {
            m_timer = 0.0f;
            // Cleared before the callback: a count-down started there sets it again, and clearing
            // it afterwards would stop that new one.
            m_running = false;
            // A copy: the callback may start the next count-down with a callback of its own.
            if (Callback callback = m_countDownFinishedCallback)
                callback();
        }
    }
    else
        m_timer += dt;

    // Read after the callback, which may have changed the clock.
    const float timer = m_timer;
    const int s = static_cast<int>(std::floor(timer));
    if (platform::ui::Text* display = m_display.Get())
    {
        const std::string text = FormatTime(timer, m_displayFormat);
        if (!text.empty())
            display->SetText(text);
    }
    if (!m_timeActions.empty() && s != m_lastSecond)
    {
        // The test is >= rather than ==, so a count-down that jumps from 6 to 4 in a long frame
        // still fires the action set for 5. At most one action fires per change of second.
        if (m_timeActions.front().time >= s)
        {
            s_actionTime = s;
            // Off the list before it runs: an action may touch this widget again.
            const std::vector<platform::Binding> action = std::move(m_timeActions.front().action);
            m_timeActions.erase(m_timeActions.begin());
            platform::InvokeAll(action);
        }
        m_lastSecond = s;
    }
}

std::string TimerWidget::FormatTime(float seconds, Format format)
{
    const long long s = static_cast<long long>(std::floor(seconds));
    switch (format)
    {
    case Format::MINUTES_SECONDS:
        // 125.7 seconds show as 02:05. Minutes are not wrapped into hours, so 3725 seconds show as
        // 62:05.
        return TwoDigits(static_cast<long long>(std::floor(seconds / 60.0f))) + ":" + TwoDigits(s % 60);
    case Format::SECONDS:
        return std::to_string(s);
    case Format::SECONDS_PLUS_1:
        // Keeps a count-down from 10 showing 10 during its first second, when the floor is already
        // 9.
        return std::to_string(s + 1);
    }
    // A value outside the enum gives an empty text, which OnUpdate takes as a sign to leave the
    // label unchanged.
    return "";
}

void TimerWidget::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Format>({{"MINUTES_SECONDS", Format::MINUTES_SECONDS},
                           {"SECONDS", Format::SECONDS},
                           {"SECONDS_PLUS_1", Format::SECONDS_PLUS_1}});
    registry.Component<TimerWidget>("ZendriGameplay.TimerWidget")
        .Field("m_display", &TimerWidget::m_display)
        .Field("m_displayFormat", &TimerWidget::m_displayFormat)
        .Field("m_timeActions", &TimerWidget::m_timeActions)
        .Operation("StartTimer", &TimerWidget::StartTimer)
        .Operation("PauseTimer", &TimerWidget::PauseTimer)
        .Operation("ResumeTimer", &TimerWidget::ResumeTimer)
        .Operation("Reset", &TimerWidget::Reset)
        .Operation("AddTime", &TimerWidget::AddTime);
}

} // namespace ZendriGameplay
