/*
 * Runs the supermarket timer frame by frame and checks its clock, its label, its timed actions and
 * its end callback. Make puts a label, the widget and a probe on one object and binds each action
 * time to the probe's Fire, so that a firing leaves a record. RunDown starts a countdown, runs
 * until the widget stops and hands those records back. Make has to come before any use of the
 * widget, as it sets the pointers; only the static FormatTime does without it.
 */
#include "TestEngine.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "platform/data/Binding.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>
#include <vector>

using Format = SupermarketTimerWidget::Format;

namespace
{
// Records, for every timed action that reaches it, its tag, ActionTime and the clock.
class ActionProbe : public platform::Component
{
public:
    struct Fired
    {
        int m_tag;
        int m_actionTime;
        float m_clock;
    };
    void Fire(int tag)
    {
        // Both values are read during the call, because they change as the countdown goes on.
        m_fired.push_back({tag, SupermarketTimerWidget::ActionTime(), m_widget->GetTime()});
    }
    SupermarketTimerWidget* m_widget = nullptr;
    std::vector<Fired> m_fired;
};

struct Countdown : ::testing::Test
{
    TestEngine e;
    platform::Object* m_object = nullptr;
    platform::ui::Text* m_label = nullptr;
    SupermarketTimerWidget* m_widget = nullptr;
    ActionProbe* m_probe = nullptr;

    // A widget whose actions (tagged with their time) arrive in data order; they are sorted when the
    // widget is created.
    void Make(const std::vector<int>& actionTimes, Format format = Format::SECONDS)
    {
        // Find and FindOperation below look the probe up by these names, so the registration has
        // to come first.
        e->Types().Component<ActionProbe>("ActionProbe").Operation("Fire", &ActionProbe::Fire);
        m_object = e->CreateObject("Timer");
        // Kept inactive while it is filled in: creation waits for SetActive(true), and the actions
        // must all be in the list by then to be sorted.
        m_object->SetActive(false);
        m_label = m_object->AddComponent<platform::ui::Text>();
        m_widget = m_object->AddComponent<SupermarketTimerWidget>();
        m_probe = m_object->AddComponent<ActionProbe>();
        m_probe->m_widget = m_widget;
        m_widget->m_display = m_label;
        m_widget->m_displayFormat = format;
        const platform::TypeInfo* type = e->Types().Find("ActionProbe");
        for (int t : actionTimes)
        {
            platform::Binding b;
            b.m_target = m_object;
            b.m_type = type;
            b.m_operation = type->FindOperation("Fire");
            b.m_argument.m_kind = platform::Argument::Kind::INT;
            b.m_argument.m_int = t;
            // The time goes in twice, as the second the action is due and, through the argument,
            // as the tag that tells the firings apart.
            m_widget->m_timeActions.push_back({t, {b}});
        }
        m_object->SetActive(true);
    }
    std::vector<ActionProbe::Fired> RunDown(float seconds)
    {
        m_widget->StartCountDown(seconds, {});
        // The limit is the countdown at 60 frames a second plus 120 frames to spare, so 60 seconds
        // allow 3720 frames.
        e.RunUntil([&] { return !m_widget->IsRunning(); }, static_cast<int>(seconds * 60) + 120);
        return m_probe->m_fired;
    }
};
} // namespace

TEST_F(Countdown, TimedActionsFireWhenTheClockFallsBelowTheirSecondPlusOne)
{
    Make({5, 10});
    const auto fired = RunDown(60.0f);
    ASSERT_EQ(fired.size(), 2u);
    const float dt = 1.0f / 60.0f;
    for (size_t i = 0; i < fired.size(); ++i)
    {
        // The clock runs down, so the later time in the data fires first: for 10, ActionTime is 11
        // and the clock has just dropped below 11.
        const int t = i == 0 ? 10 : 5;
        SCOPED_TRACE(t);
        EXPECT_EQ(fired[i].m_tag, t);
        EXPECT_EQ(fired[i].m_actionTime, t + 1);
        EXPECT_LT(fired[i].m_clock, t + 1.0f);
        // The clock can be at most one frame's step under the mark when the action fires; the 1e-4
        // absorbs rounding.
        EXPECT_GE(fired[i].m_clock, t + 1.0f - dt - 1e-4f);
    }
}

TEST_F(Countdown, EqualTimesFireOnSuccessiveSecondsAndLateOnesAtOnce)
{
    // The 30 lies above the 20 second start, so it is due at once, with ActionTime 20. The first
    // 10 fires as the clock drops below 11; the second waits for the next second and fires just
    // below 10.
    Make({10, 10, 30});
    const auto fired = RunDown(20.0f);
    ASSERT_EQ(fired.size(), 3u);
    // At or above the start: the first running frame.
    EXPECT_EQ(fired[0].m_tag, 30);
    EXPECT_GT(fired[0].m_clock, 19.9f);
    EXPECT_EQ(fired[0].m_actionTime, 20);
    EXPECT_EQ(fired[1].m_actionTime, 11);
    EXPECT_EQ(fired[2].m_actionTime, 10);
    EXPECT_LT(fired[2].m_clock, 10.0f);
    EXPECT_GT(fired[2].m_clock, 9.9f);
}

TEST_F(Countdown, TheLastFrameEndsAtExactlyZeroCallsBackOnceAndShowsZero)
{
    struct Case
    {
        Format m_format;
        const char* m_shown;
    };
    for (const Case c : {Case{Format::SECONDS, "0"}, Case{Format::SECONDS_PLUS_1, "1"},
                         Case{Format::MINUTES_SECONDS, "00:00"}})
    {
        SCOPED_TRACE(c.m_shown);
        // Built on the first pass only and then reused, so the later passes also show that a
        // finished countdown can be started again.
        if (!m_widget)
            Make({}, c.m_format);
        m_widget->m_displayFormat = c.m_format;
        int calls = 0;
        // 0.005 s is shorter than one frame of 1/60 s, so a plain subtraction would carry the
        // clock past zero; it has to be held at exactly 0.
        m_widget->StartCountDown(0.005f, [&] { ++calls; });
        e.Frames(5);
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(m_widget->GetTime(), 0.0f);
        EXPECT_FALSE(m_widget->IsRunning());
        EXPECT_EQ(m_label->GetText(), c.m_shown);
    }
}

TEST_F(Countdown, TheClockIsShownRoundedUpToWholeSeconds)
{
    struct Case
    {
        float m_seconds;
        Format m_format;
        const char* m_shown;
    };
    // 75.2 rounds up to 76 seconds, shown as 01:16, and 59.5 to 60, which carries into the minute.
    // A whole 3.0 is not raised, and SECONDS_PLUS_1 then adds one to it.
    const Case cases[] = {
        {75.2f, Format::MINUTES_SECONDS, "01:16"}, {59.5f, Format::MINUTES_SECONDS, "01:00"},
        {0.00001f, Format::SECONDS, "1"},          {3.0f, Format::SECONDS, "3"},
        {3.0f, Format::SECONDS_PLUS_1, "4"},       {600.0f, Format::MINUTES_SECONDS, "10:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SupermarketTimerWidget::FormatTime(c.m_seconds, c.m_format), c.m_shown) << c.m_seconds;
}

TEST_F(Countdown, APausedWidgetRedrawsItsLabelButNeitherRunsNorFires)
{
    Make({15});
    m_widget->StartCountDown(20.0f, {});
    m_widget->PauseTimer();
    // 20 - 10 leaves the clock at 10, well below the 16 at which the action for 15 falls due, yet
    // the pause must hold it back.
    m_widget->AddTime(-10.0f);
    m_label->SetText("stale");
    e.Frames(30);
    EXPECT_EQ(m_label->GetText(), "10");
    EXPECT_EQ(m_widget->GetTime(), 10.0f);
    EXPECT_TRUE(m_probe->m_fired.empty());
    // Resumed, the action already passed fires at once, with the second then shown.
    m_widget->ResumeTimer();
    e.Frames(1);
    ASSERT_EQ(m_probe->m_fired.size(), 1u);
    EXPECT_EQ(m_probe->m_fired[0].m_actionTime, 10);
}

TEST_F(Countdown, CountingUpAddsTimeUntilPaused)
{
    Make({});
    m_widget->StartTimer();
    e.Frames(60);
    // Sixty steps of 1/60 s add up to one second only within rounding, hence the tolerance.
    EXPECT_NEAR(m_widget->GetTime(), 1.0f, 1e-3f);
    m_widget->Reset(); // counting up: back to the last set time
    EXPECT_EQ(m_widget->GetTime(), 0.0f);
    m_widget->SetTime(5.0f);
    m_widget->PauseTimer();
    e.Frames(10);
    EXPECT_EQ(m_widget->GetTime(), 5.0f);
}
