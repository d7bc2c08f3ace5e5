/*
 * Checks when sequences, coroutines driven by the engine's frames, resume and what ends them. The
 * helper coroutines record the frame number at each step, so a test starts one on an owner
 * component, runs a number of frames and compares the marks. A sequence runs at once up to its
 * first wait, so a mark placed before any wait is made during the start. The random generator is
 * tested at the end.
 */
#include "PlatformTestEngine.h"

#include <gtest/gtest.h>

using platform::Sequence;
using platform::SequenceId;
using platform::WaitFrame;
using platform::WaitSeconds;
using platform::WaitSequence;
using platform::WaitUnscaledSeconds;

namespace
{
// An empty component: sequences need only something to belong to.
struct Owner : platform::Component
{
};

// Records the frame at which each step of a sequence ran.
struct Steps
{
    std::vector<uint64_t> m_frames;
    void Mark() { m_frames.push_back(platform::Engine::Current().GetTime().FrameCount()); }
};

// Marks twice, before and after the wait. The coroutine keeps a reference, so the Steps must
// outlive its last step.
Sequence WaitThenMark(Steps& steps, double seconds)
{
    steps.Mark();
    co_await WaitSeconds{seconds};
    steps.Mark();
}

// Marks once, after the wait, so one mark here means that the wait is over.
Sequence UnscaledThenMark(Steps& steps, double seconds)
{
    co_await WaitUnscaledSeconds{seconds};
    steps.Mark();
}

// Never ends by itself. Its marks are one for the start and one for each frame it was allowed to
// run.
Sequence Forever(Steps& steps)
{
    for (;;)
    {
        steps.Mark();
        co_await WaitFrame{};
    }
}

Sequence Child(Steps& steps)
{
    co_await WaitFrame{};
    co_await WaitFrame{};
    steps.Mark();
}

// Awaits the child coroutine directly, without starting it under an id of its own.
Sequence Parent(Steps& steps, Steps& child)
{
    co_await Child(child);
    steps.Mark();
}

struct Sequences : ::testing::Test
{
    PlatformTestEngine m_engine;
    Owner* m_owner = m_engine->CreateObject("Owner")->AddComponent<Owner>();
};
} // namespace

TEST_F(Sequences, WaitsResumeInTheFirstFrameTheirTimeHasPassedAndNeverInTheirOwnFrame)
{
    struct Case
    {
        double m_seconds;
        uint64_t m_resumeFrame; // started in frame 0 (before any frame ran)
    };
    // At 60 frames per second, frame n has seen n/60 s of game time.
    // Float seconds (0.1f is 0.10000000149, 3.0f / 10 is 0.30000001) end in the frame that reaches them.
    for (Case c : {Case{0.0002, 1}, Case{0.0, 1}, Case{1.0, 60}, Case{0.5, 30}, Case{0.51, 31}, Case{0.1f, 6},
                   Case{3.0f / 10.0f, 18}, Case{0.25f, 15}, Case{1.0f / 60.0f + 1e-6f, 2}})
    {
        Steps steps;
        SequenceId id = m_owner->StartSequence(WaitThenMark(steps, c.m_seconds));
        ASSERT_EQ(steps.m_frames, std::vector<uint64_t>{m_engine->GetTime().FrameCount()})
            << "runs until its first wait";
        // The cases share one engine, so later ones start at later frames and only the difference
        // counts.
        uint64_t start = m_engine->GetTime().FrameCount();
        m_engine.RunUntil([&] { return !m_engine->Sequences().IsRunning(id); }, 200);
        ASSERT_EQ(steps.m_frames.size(), 2u);
        EXPECT_EQ(steps.m_frames[1] - start, c.m_resumeFrame) << "wait of " << c.m_seconds;
    }
}

TEST_F(Sequences, ScaledWaitsStopWithTimeScaleZeroUnscaledOnesDoNot)
{
    Steps scaled, unscaled;
    m_owner->StartSequence(WaitThenMark(scaled, 0.1));
    m_owner->StartSequence(UnscaledThenMark(unscaled, 0.1));
    m_engine->GetTime().SetTimeScale(0.0f);
    m_engine.Frames(30);
    // Thirty frames are 0.5 s of unscaled time. Both counts are 1 for opposite reasons: the scaled
    // sequence has only its mark from the start, the unscaled one has finished its wait.
    EXPECT_EQ(scaled.m_frames.size(), 1u);
    EXPECT_EQ(unscaled.m_frames.size(), 1u);
    m_engine->GetTime().SetTimeScale(1.0f);
    // The wait of 0.1 s takes six frames; the seventh is margin.
    m_engine.Frames(7);
    EXPECT_EQ(scaled.m_frames.size(), 2u);
}

namespace
{
Sequence RecordSteps(std::vector<float>& steps)
{
    // The value of the await is the step, so nothing is recorded at the start, only at each
    // resumption.
    for (;;)
        steps.push_back(co_await WaitFrame{});
}
} // namespace

// A wait of one frame hands the sequence the step of the frame it resumes in: scaled, so none while
// the time scale is 0.
TEST_F(Sequences, AWaitOfOneFrameGivesTheStepOfTheFrameItResumesIn)
{
    std::vector<float> steps;
    m_owner->StartSequence(RecordSteps(steps));
    m_engine->SetFrameTime(0.25);
    m_engine.Frames(1);
    m_engine->SetFrameTime(0.125);
    m_engine.Frames(1);
    m_engine->GetTime().SetTimeScale(0.0f);
    m_engine.Frames(1);
    m_engine->GetTime().SetTimeScale(0.5f);
    m_engine.Frames(1);
    // The last step is 0.125 * 0.5 = 0.0625. All values are binary fractions, so they can be
    // compared exactly.
    EXPECT_EQ(steps, (std::vector<float>{0.25f, 0.125f, 0.0f, 0.0625f}));
}

TEST_F(Sequences, AwaitingAnotherSequenceResumesInTheFrameItEnds)
{
    Steps parent, child;
    m_owner->StartSequence(Parent(parent, child));
    m_engine.Frames(2);
    // The child waits in the starting call, again in frame 1, and ends in frame 2. The parent goes
    // on in that same frame, not in frame 3.
    ASSERT_EQ(child.m_frames, std::vector<uint64_t>{2});
    EXPECT_EQ(parent.m_frames, std::vector<uint64_t>{2});

    // Waiting on a started sequence by its id, and on one that is stopped.
    Steps loop, waiter;
    SequenceId looping = m_owner->StartSequence(Forever(loop));
    // Takes all it needs as parameters, which the coroutine keeps. Captures would live in the
    // lambda object and be lost with it.
    auto waitOn = [](Steps& s, SequenceId id) -> Sequence
    {
        co_await WaitSequence{id};
        s.Mark();
    };
    m_owner->StartSequence(waitOn(waiter, looping));
    m_engine.Frames(3);
    EXPECT_TRUE(waiter.m_frames.empty());
    m_owner->StopSequence(looping);
    // Stopping the sequence resumes its waiter within the call, before another frame runs.
    EXPECT_EQ(waiter.m_frames.size(), 1u);
    size_t marks = loop.m_frames.size();
    m_engine.Frames(2);
    EXPECT_EQ(loop.m_frames.size(), marks);
}

TEST_F(Sequences, EndWhenTheOwnersObjectIsDeactivatedOrDestroyed)
{
    Steps a, b;
    m_owner->StartSequence(Forever(a));
    m_engine.Frames(2);
    m_owner->GetObject().SetActive(false);
    m_engine.Frames(2);
    // One mark from the start and two from the frames before the object was deactivated.
    EXPECT_EQ(a.m_frames.size(), 3u);
    m_owner->GetObject().SetActive(true);
    m_engine.Frames(2);
    EXPECT_EQ(a.m_frames.size(), 3u) << "a stopped sequence does not come back";

    m_owner->StartSequence(Forever(b));
    m_engine->Destroy(&m_owner->GetObject());
    m_engine.Frames(3);
    EXPECT_EQ(b.m_frames.size(), 2u); // started, then once more in the frame of the destroy request
    EXPECT_EQ(m_engine->Sequences().RunningCount(), 0u);
}

TEST_F(Sequences, DisablingTheComponentKeepsThemRunning)
{
    Steps a;
    m_owner->StartSequence(Forever(a));
    m_owner->SetEnabled(false);
    m_engine.Frames(3);
    // One mark from the start and three from the frames: only deactivating the object ends a
    // sequence, not disabling its component.
    EXPECT_EQ(a.m_frames.size(), 4u);
}

TEST_F(Sequences, StopAllAndOwnerlessSequences)
{
    Steps a, b, free;
    m_owner->StartSequence(Forever(a));
    m_owner->StartSequence(Forever(b));
    // Without an owner a sequence is touched neither by StopAllSequences nor by the destroyed
    // object, so it reaches 1 + 3 marks.
    m_engine->Sequences().Start(Forever(free), nullptr);
    m_owner->StopAllSequences();
    m_engine->Destroy(&m_owner->GetObject());
    m_engine.Frames(3);
    EXPECT_EQ(a.m_frames.size(), 1u);
    EXPECT_EQ(b.m_frames.size(), 1u);
    EXPECT_EQ(free.m_frames.size(), 4u);
}

TEST_F(Sequences, ASequenceThatDeactivatesItsOwnObjectEndsSafely)
{
    Steps a;
    auto selfStop = [](Owner* owner, Steps& s) -> Sequence
    {
        co_await WaitFrame{};
        // This ends the sequence while it is running. Its body still goes on to the next wait and
        // is not resumed from there, so the second mark is never made.
        owner->GetObject().SetActive(false);
        s.Mark(); // runs on to its next wait
        co_await WaitFrame{};
        s.Mark();
    };
    m_owner->StartSequence(selfStop(m_owner, a));
    m_engine.Frames(3);
    EXPECT_EQ(a.m_frames, std::vector<uint64_t>{1});
}

TEST(Random, SameSeedSameRunAndRangesHoldTheirBounds)
{
    platform::Random a(42), b(42);
    bool sawMin = false, sawMaxMinusOne = false;
    for (int i = 0; i < 2000; ++i)
    {
        // The upper bound of an integer range is excluded: -3 to 4 gives seven values, the largest
        // 3.
        int x = a.Range(-3, 4);
        ASSERT_EQ(x, b.Range(-3, 4));
        ASSERT_GE(x, -3);
        ASSERT_LT(x, 4);
        sawMin |= x == -3;
        sawMaxMinusOne |= x == 3;
        float f = a.Range(2.0f, 5.0f);
        // The result isn't needed, but the draw keeps both generators in step for the next
        // comparison.
        b.Range(2.0f, 5.0f);
        ASSERT_GE(f, 2.0f);
        // The float range may reach its upper bound, unlike the integer one.
        ASSERT_LE(f, 5.0f);
    }
    EXPECT_TRUE(sawMin && sawMaxMinusOne);
    // An empty range gives its lower bound.
    EXPECT_EQ(a.Range(5, 5), 5);
}
