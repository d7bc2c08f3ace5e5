#pragma once

#include "kit/TimedAction.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/Text.h"

#include <functional>
#include <string>
#include <vector>

// The level's clock: counts down (or up), shows the time, fires timed actions at whole seconds and
// calls back once when a countdown reaches 0.
class SupermarketTimerWidget : public platform::Component
{
public:
    enum class Format
    {
        MINUTES_SECONDS = 0,
        SECONDS = 1,
        SECONDS_PLUS_1 = 2,
    };
    using TimeAction = ZendriGameplay::TimedAction;
    using Callback = std::function<void()>;

    void StartCountDown(float seconds, Callback callback);
    void PauseTimer() { m_running = false; }
    void ResumeTimer() { m_running = true; }
    static int ActionTime() { return s_actionTime; }
    void StartTimer();
    void SetTime(float seconds) { m_time = m_timer = seconds; }
    void AddTime(float seconds) { m_timer += seconds; }
    void Reset() { m_timer = m_countDown ? 0.0f : m_time; }
    float GetTime() const { return m_timer; }
    bool IsRunning() const { return m_running; }
    void SetDisplay(platform::ui::Text* label) { m_display = label; }
    // The label text for a clock value; "" for a format outside the enumeration.
    static std::string FormatTime(float seconds, Format format);

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::ui::Text> m_display;
    Format m_displayFormat = Format::MINUTES_SECONDS;
    std::vector<TimeAction> m_timeActions;

protected:
    void OnCreate() override;
    void OnUpdate(float deltaTime) override;

private:
    void RefreshDisplay();

    float m_timer = 0.0f;
    bool m_running = false;
    bool m_countDown = false;
    float m_time = 0.0f;
    int m_lastSecond = -1;
    Callback m_countDownFinishedCallback;
    static int s_actionTime;
};
