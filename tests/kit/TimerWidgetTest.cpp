/*
 * Runs a timer widget frame by frame and checks its count-downs, its count up, its label formats
 * and the actions it fires at set times. The fixture writes a template that puts a label, an
 * action log and the widget on one object, and each test takes a clock from it. When a timed
 * action fires, the log notes the state of the widget on its own object, and the test compares
 * those notes with the expected order. Time moves only when a test asks for frames, each 1/60 s
 * long.
 */
#include "kit/TimerWidget.h"
#include "TestEngine.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

using platform::Object;
using platform::ui::Text;
using ZendriGameplay::TimerWidget;

namespace
{

// Bound as a timed action: notes its argument, the widget's action time and the clock when it fires.
class ActionLog : public platform::Component
{
public:
    struct Entry
    {
        int m_argument;
        int m_actionTime;
        float m_clock;
    };
    void Fire(int argument)
    {
        // The action time is read from a static method, so it is noted here, while the action is
        // being fired, and not later by the test.
        m_entries.push_back(
            {argument, TimerWidget::ActionTime(), GetObject().GetComponent<TimerWidget>()->GetTime()});
    }
    std::vector<Entry> m_entries;
};

struct TimerWidgetTest : ::testing::Test
{
    TempDir m_dir;
    // Declared after the folder, so the engine is destroyed before the folder object it was
    // started on.
    std::unique_ptr<TestEngine> m_engine;

    // A clock with a label on its own object and actions at 5 and 10 seconds, listed out of order.
    TimerWidget* Clock(const char* format)
    {
        // The first call writes the template and starts the engine. Later calls in the same test
        // only add another clock object to that engine.
        if (!m_engine)
        {
            std::filesystem::create_directories(m_dir.m_path / "templates");
            std::ofstream(m_dir.m_path / "templates/Clock.json") << R"({"name": "Clock", "components": [
                {"type": "Text"}, {"type": "ActionLog"},
                {"type": "ZendriGameplay.TimerWidget", "m_display": "", "m_displayFormat": "SECONDS",
                 "m_timeActions": [
                     {"time": 5, "action": [{"target": "", "component": "ActionLog", "operation": "Fire",
                                             "argument": 5}]},
                     {"time": 10, "action": [{"target": "", "component": "ActionLog", "operation": "Fire",
                                              "argument": 10}]}]}]})";
            // The template file is written before the engine starts, and ActionLog is registered
            // before the template naming it is loaded below.
            m_engine = std::make_unique<TestEngine>(m_dir.m_path);
            (*m_engine)->Types().Component<ActionLog>("ActionLog").Operation("Fire", &ActionLog::Fire);
        }
        Object* o = (*m_engine)->Instantiate(*(*m_engine)->Data().LoadTemplate("Clock"));
        auto* clock = o->GetComponent<TimerWidget>();
        clock->m_displayFormat = Format(format);
        return clock;
    }
    static TimerWidget::Format Format(const std::string& name)
    {
        if (name == "SECONDS")
            return TimerWidget::Format::SECONDS;
        if (name == "SECONDS_PLUS_1")
            return TimerWidget::Format::SECONDS_PLUS_1;
        // Every name other than the two above ends up here, so a misspelt one is not reported.
        return TimerWidget::Format::MINUTES_SECONDS;
    }
    static std::string Shown(const TimerWidget* clock)
    {
        return clock->GetObject().GetComponent<Text>()->GetText();
    }
    void Frames(int n) { m_engine->Frames(n); }
};

TEST_F(TimerWidgetTest, CountDownShowsThreeTwoOneAndCallsBackOnceAtZero)
{
    TimerWidget* clock = Clock("SECONDS_PLUS_1");
    int calls = 0;
    std::string shownAtCall;
    clock->StartCountDown(3.0f,
                          [&]
                          {
                              ++calls;
                              shownAtCall = Shown(clock);
                          });
    std::vector<std::string> shown;
    // Three seconds take about 180 frames, so the limit of 200 only ends the loop when the
    // callback fails to come.
    for (int i = 0; i < 200 && calls == 0; ++i)
    {
        Frames(1);
        if (shown.empty() || shown.back() != Shown(clock))
            shown.push_back(Shown(clock));
    }
    // The format shows the whole seconds plus one. The first look comes after one frame, when
    // about 2.98 s are left, which gives 2 + 1 = 3, so "4" is not seen. At zero it gives 0 + 1,
    // which is why the label still reads "1" when the count-down is over.
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1"}));
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(Shown(clock), "1");
    EXPECT_EQ(clock->GetTime(), 0.0f);
    EXPECT_FALSE(clock->IsRunning());
    Frames(30);
    EXPECT_EQ(calls, 1);
}

TEST_F(TimerWidgetTest, ActionsFireOncePerSecondChangeLargestTimeFirst)
{
    struct Case
    {
        const char* m_name;
        bool m_countDown;
        float m_from;
        std::vector<std::pair<int, int>> m_fired; // argument, action time
    };
    // From 12 each action fires in the second that equals its own time. From 3 the clock is
    // already below both times, so 10 goes first, in second 2, and 5 follows in second 1. Counting
    // up starts below both as well, so they fire in seconds 0 and 1.
    const Case cases[] = {
        {"down from 12", true, 12.0f, {{10, 10}, {5, 5}}},
        // Both are due at once: the second waits for the next whole second.
        {"down from 3", true, 3.0f, {{10, 2}, {5, 1}}},
        {"up", false, 0.0f, {{10, 0}, {5, 1}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // A new clock for each case brings an empty log with it.
        TimerWidget* clock = Clock("SECONDS");
        auto* log = clock->GetObject().GetComponent<ActionLog>();
        if (c.m_countDown)
            clock->StartCountDown(c.m_from, {});
        else
            clock->StartTimer();
        // Fifteen seconds outlast the longest count-down of 12, so an action that fired a second
        // time would show up in the number of entries.
        Frames(15 * 60);
        // Stops the test on a mismatch, because the loop below indexes both lists with the same i.
        ASSERT_EQ(log->m_entries.size(), c.m_fired.size());
        for (size_t i = 0; i < c.m_fired.size(); ++i)
        {
            const ActionLog::Entry& e = log->m_entries[i];
            EXPECT_EQ(e.m_argument, c.m_fired[i].first);
            EXPECT_EQ(e.m_actionTime, c.m_fired[i].second);
            // In the first frame of that second.
            EXPECT_EQ(static_cast<int>(std::floor(e.m_clock)), e.m_actionTime);
            // Counting down, second 10 runs from just under 11 to 10, so a clock of 10.99 is 11 -
            // 10.99 = 0.01 s into it. Counting up, a clock of 1.01 is 0.01 s into second 1.
            const float intoSecond =
                c.m_countDown ? e.m_actionTime + 1 - e.m_clock : e.m_clock - e.m_actionTime;
            // One frame is the most that can have passed; the extra half leaves room for rounding
            // in the summed frame times.
            EXPECT_LT(intoSecond, 1.5f / 60.0f) << "clock " << e.m_clock;
        }
        (*m_engine)->Destroy(&clock->GetObject());
    }
}

TEST_F(TimerWidgetTest, FormatsWriteWholeSecondsRoundedDown)
{
    TimerWidget* clock = Clock("MINUTES_SECONDS");
    // The clock stands still, so it shows exactly the time it was given.
    (*m_engine)->GetTime().SetTimeScale(0.0f);
    struct Case
    {
        const char* m_format;
        float m_time;
        const char* m_shown;
    };
    // Minutes are the whole seconds divided by 60: 125.4 drops to 125, which is 2 * 60 + 5. They
    // are padded to two digits but may grow past them, as 6000 s gives 100 minutes.
    const Case cases[] = {{"MINUTES_SECONDS", 0.0f, "00:00"},
                          {"MINUTES_SECONDS", 59.9f, "00:59"},
                          {"MINUTES_SECONDS", 60.0f, "01:00"},
                          {"MINUTES_SECONDS", 125.4f, "02:05"},
                          {"MINUTES_SECONDS", 6000.0f, "100:00"},
                          {"SECONDS", 59.9f, "59"},
                          {"SECONDS", 0.5f, "0"},
                          {"SECONDS_PLUS_1", 0.5f, "1"}};
    for (const Case& c : cases)
    {
        clock->m_displayFormat = Format(c.m_format);
        // Starting again puts the clock back to zero, so the time added next is the whole time and
        // nothing is left over from the case before.
        clock->StartTimer();
        clock->AddTime(c.m_time);
        Frames(1);
        EXPECT_EQ(Shown(clock), c.m_shown) << c.m_format << " at " << c.m_time;
    }
}

TEST_F(TimerWidgetTest, PauseResetAndACallbackThatStartsTheNextCountDown)
{
    TimerWidget* clock = Clock("SECONDS_PLUS_1");
    int second = 0;
    clock->StartCountDown(5.0f,
                          [&]
                          {
                              // The clock is read again after this: the label shows the new count-down.
                              clock->StartCountDown(1.0f, [&] { ++second; });
                          });
    Frames(30);
    clock->PauseTimer();
    const float paused = clock->GetTime();
    Frames(30);
    EXPECT_EQ(clock->GetTime(), paused);
    EXPECT_FALSE(clock->IsRunning());
    clock->ResumeTimer();
    clock->AddTime(-2.0f);
    Frames(1);
    // About 4.5 s were left at the pause. Two seconds are taken off by hand and one frame by the
    // running clock, which shows that resuming works and that the paused frames were not counted.
    EXPECT_NEAR(clock->GetTime(), paused - 2.0f - 1.0f / 60.0f, 1e-4);

    // Reset during a count-down ends it in the next frame.
    clock->Reset();
    EXPECT_EQ(clock->GetTime(), 0.0f);
    Frames(1);
    EXPECT_TRUE(clock->IsRunning());
    // The callback has started the new count-down within this frame, and none of the frame's time
    // is taken from it. The label therefore shows 1 + 1.
    EXPECT_EQ(clock->GetTime(), 1.0f);
    EXPECT_EQ(Shown(clock), "2");
    EXPECT_TRUE(m_engine->RunUntil([&] { return second > 0; }, 90));
    EXPECT_EQ(second, 1);

    // Counting up, Reset goes back to the length of the last count-down.
    clock->StartTimer();
    Frames(10);
    clock->Reset();
    EXPECT_EQ(clock->GetTime(), 1.0f);
}

} // namespace
