/*
 * Plays movements frame by frame at a fixed step and compares the transform with positions worked
 * out by hand. A PatternMovement blends position, rotation, scale or a place on a spline over its
 * duration, or just waits, and reports the time left over at its end. A Pattern chains the
 * movements on its object and hands that leftover to the next one, so the chain keeps exact time.
 * A PatternDrawer draws the position movements as lines. The Mover helper sets all of this up on
 * an inactive object and then activates it.
 */
#include "kit/PatternMovement.h"
#include "TestEngine.h"
#include "kit/LineStrip.h"
#include "kit/Pattern.h"
#include "kit/PatternDrawer.h"
#include "kit/Spline.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>

using ZendriGameplay::FloatCurve;
using ZendriGameplay::LineStrip;
using ZendriGameplay::Pattern;
using ZendriGameplay::PatternDrawer;
using ZendriGameplay::PatternMovement;
using ZendriGameplay::Spline;
using Type = PatternMovement::TYPE;

namespace
{
// The length of one engine frame: 60 frames make a second, and the expected values below are
// counted from that.
constexpr float DT = 1.0f / 60.0f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// An object with movements set up as given, created while inactive so the data is in place before
// the creation step, then activated.
struct Mover
{
    Mover(platform::Engine& engine, const std::vector<std::function<void(PatternMovement&)>>& setups,
          std::optional<std::function<void(Pattern&)>> pattern = std::nullopt)
    {
        m_object = engine.CreateObject("Mover");
        m_object->SetActive(false);
        // Movements are added in list order, which is both the index used by Movement() and the
        // order in which a Pattern plays them.
        for (const auto& setup : setups)
            setup(*m_object->AddComponent<PatternMovement>());
        // The Pattern comes last, when all its movements are on the object. Passing an empty
        // function still adds one with default settings, while passing nothing adds none.
        if (pattern)
            (*pattern)(*m_object->AddComponent<Pattern>());
        m_object->SetActive(true);
    }
    PatternMovement& Movement(size_t i = 0) const { return *m_object->GetComponents<PatternMovement>()[i]; }
    glm::vec3 Position() const { return m_object->GetTransform().LocalPosition(); }

    platform::Object* m_object = nullptr;
};

std::function<void(PatternMovement&)> SlideX(float duration, float from = 0, float to = 1)
{
    // Captured by value, because the returned function runs after these parameters are gone.
    return [=](PatternMovement& m)
    {
        m.m_type = Type::POSITION;
        m.m_duration = duration;
        m.m_initial = {from, 0, 0};
        m.m_end = {to, 0, 0};
    };
}

std::function<void(PatternMovement&)> Wait(float duration)
{
    return [=](PatternMovement& m)
    {
        m.m_type = Type::DELAY;
        m.m_duration = duration;
    };
}
} // namespace

TEST(PatternMovement, ASlideBlendsAlongItsCurveAndReportsTheOvershoot)
{
    TestEngine e;
    Mover mover(*e, {[](PatternMovement& m)
                     {
                         m.m_type = Type::POSITION;
                         m.m_duration = 2;
                         m.m_end = {0, 2, 0};
                     }});
    std::vector<float> leftovers;
    // The callback receives the time by which the last frame ran past the end, which is less than
    // one frame. A chain relies on that number to stay in step.
    mover.Movement().Play([&](float leftover) { leftovers.push_back(leftover); });
    e.Frames(60);
    ExpectNear(mover.Position(), {0, 1, 0});
    ASSERT_TRUE(e.RunUntil([&] { return !leftovers.empty(); }, 200));
    ExpectNear(mover.Position(), {0, 2, 0});
    EXPECT_FALSE(mover.Movement().m_active);
    EXPECT_GE(leftovers[0], 0.0f);
    EXPECT_LT(leftovers[0], DT);
    e.Frames(30);
    // Half a second later there is still just one call, so a finished movement does not end again.
    EXPECT_EQ(leftovers.size(), 1u);
    ExpectNear(mover.Position(), {0, 2, 0});
}

TEST(PatternMovement, RepeatsRunAgainAndPingPongTurnsBack)
{
    const struct
    {
        bool pingpong;
        float atOneAndAQuarter;
        float atTwoAndAQuarter;
    } cases[] = {{false, 0.25f, 0.25f}, {true, 0.75f, 0.25f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pingpong ? "ping-pong" : "straight");
        TestEngine e;
        Mover mover(*e, {SlideX(1)});
        PatternMovement& m = mover.Movement();
        // Loops count the repeats after the first run, so 2 means three runs in all.
        m.m_loops = 2;
        m.m_pingpong = c.pingpong;
        int calls = 0;
        m.Play([&](float) { ++calls; });
        // 75 frames are 1.25 s, a quarter into the second run: 0.25 going forwards, 0.75 when
        // turned back. At 2.25 s the third run goes forwards in both cases.
        e.Frames(75);
        EXPECT_NEAR(mover.Position().x, c.atOneAndAQuarter, 1e-3f);
        e.Frames(60);
        EXPECT_NEAR(mover.Position().x, c.atTwoAndAQuarter, 1e-3f);
        // This stops at 179 frames, one short of three seconds. The next two frames go one past
        // it, which leaves room for rounding in the summed frame times.
        e.Frames(44);
        EXPECT_EQ(calls, 0) << "three runs take three seconds";
        e.Frames(2);
        EXPECT_EQ(calls, 1);
        EXPECT_NEAR(mover.Position().x, 1.0f, 1e-6f);
    }
}

TEST(PatternMovement, NegativeLoopsRepeatWithoutEnd)
{
    TestEngine e;
    Mover mover(*e, {SlideX(0.25f)});
    mover.Movement().m_loops = -1;
    bool called = false;
    mover.Movement().Play([&](float) { called = true; });
    // Ten seconds hold 40 runs of a quarter second. The loop counter has to stay below zero all
    // the while, or the repeats would run out.
    e.Frames(600);
    EXPECT_FALSE(called);
    EXPECT_TRUE(mover.Movement().m_active);
    EXPECT_LT(mover.Movement().m_currentLoops, 0);
}

TEST(PatternMovement, AStartPhaseRunsOneWholeCycleBegunPartWay)
{
    TestEngine e;
    Mover mover(*e, {SlideX(2)});
    PatternMovement& m = mover.Movement();
    // The phase shifts where the run begins, not how long it takes. It starts at 0.5 s, wraps at 2
    // s and ends after a full 2 s back at 0.5 s, which is x = 0.25.
    m.m_initialTime = 0.5f;
    bool done = false;
    m.Play([&](float) { done = true; });
    e.Frames(1);
    EXPECT_NEAR(mover.Position().x, (0.5f + DT) / 2, 1e-5f) << "just above a quarter";
    e.Frames(60);
    EXPECT_NEAR(mover.Position().x, (1.5f + DT) / 2, 1e-4f);
    // 101 frames plus the phase make 2.183 s, which wraps to 0.183 s and so to x = 0.092.
    e.Frames(40); // past the end of the range: wrapped round to the start
    EXPECT_LT(mover.Position().x, 0.2f);
    ASSERT_TRUE(e.RunUntil([&] { return done; }, 30));
    // The run may end up to a frame late, and one frame moves x by DT / 2.
    EXPECT_NEAR(mover.Position().x, 0.25f, DT / 2) << "ends where it began";
}

TEST(PatternMovement, ARunStartedPastItsEndMovesNothingAndEndsAtOnce)
{
    TestEngine e;
    Mover mover(*e, {SlideX(2)});
    mover.m_object->GetTransform().SetLocalPosition({5, 5, 5});
    std::vector<float> leftovers;
    // Starting 3 s into a movement of 2 s leaves exactly 1 s over, without the current frame's
    // time added. The transform is not even set to the end position, so a chain can skip a
    // movement without a visible jump.
    mover.Movement().Play([&](float leftover) { leftovers.push_back(leftover); }, 3);
    e.Frames(1);
    ExpectNear(mover.Position(), {5, 5, 5});
    ASSERT_EQ(leftovers.size(), 1u);
    EXPECT_FLOAT_EQ(leftovers[0], 1.0f);
}

TEST(PatternMovement, ReversedRunsAndTheirEasing)
{
    TestEngine e;
    Mover mover(*e, {SlideX(1)});
    PatternMovement& m = mover.Movement();
    m.m_curve = FloatCurve::EaseInOut();
    m.m_reversed = true;
    m.Play(nullptr);
    e.Frames(15);
    // Easing in and out gives 3t² - 2t³, which at a quarter is 0.1875 - 0.03125 = 0.15625. Running
    // in reverse, x is that far from the end.
    EXPECT_NEAR(mover.Position().x, 1.0f - 0.15625f, 1e-3f);
    // Playing again while a run is under way starts over from the beginning, hence the same
    // quarter after 15 more frames.
    m.PlayBackwards(nullptr); // the other way of a reversed movement is forwards
    e.Frames(15);
    EXPECT_NEAR(mover.Position().x, 0.15625f, 1e-3f);
}

TEST(PatternMovement, RotationBlendsAnglesAndScaleBlendsSizes)
{
    TestEngine e;
    Mover turn(*e, {[](PatternMovement& m)
                    {
                        m.m_type = Type::ROTATION;
                        m.m_duration = 1;
                        m.m_initial = {0, 0, 0};
                        // The angles are blended as plain numbers. As orientations 0 and 360 are
                        // the same, so blending those would not turn the object at all.
                        m.m_end = {0, 360, 0};
                        m.m_playAtStart = true;
                    }});
    Mover grow(*e, {[](PatternMovement& m)
                    {
                        m.m_type = Type::SCALE;
                        m.m_duration = 1;
                        m.m_initial = {1, 1, 1};
                        m.m_end = {3, 1, 2};
                        m.m_playAtStart = true;
                    }});
    e.Frames(15);
    // A quarter of the turn is 90 degrees about y, which swings forward from +z to +x. The sizes
    // are a quarter of the way too: 1 + 2 × 0.25 = 1.5 and 1 + 1 × 0.25 = 1.25.
    ExpectNear(turn.m_object->GetTransform().Forward(), {1, 0, 0}, 1e-3f);
    ExpectNear(grow.m_object->GetTransform().LocalScale(), {1.5f, 1, 1.25f}, 1e-3f);
    e.Frames(15);
    // Half of a full turn, not the short way back to where it began.
    ExpectNear(turn.m_object->GetTransform().Forward(), {0, 0, -1}, 1e-3f);

    // Stop(false) leaves the pose alone. A plain Stop afterwards still puts the start pose back,
    // although the movement is no longer running.
    turn.Movement().Stop(false);
    ExpectNear(turn.m_object->GetTransform().Forward(), {0, 0, -1}, 1e-3f);
    turn.Movement().Stop();
    ExpectNear(turn.m_object->GetTransform().Forward(), {0, 0, 1}, 1e-3f);
    EXPECT_FLOAT_EQ(turn.Movement().m_timer, 0.0f);
}

TEST(PatternMovement, PauseKeepsTheTimerAndStopRewindsIt)
{
    TestEngine e;
    Mover mover(*e, {SlideX(1)});
    PatternMovement& m = mover.Movement();
    m.m_initialTime = 0.2f;
    m.Play(nullptr);
    e.Frames(12);
    m.Pause();
    const float paused = m.m_timer;
    e.Frames(12);
    EXPECT_FLOAT_EQ(m.m_timer, paused);
    const float x = mover.Position().x;
    m.Stop(false);
    // Stopping rewinds the timer to the start phase of 0.2 rather than to zero, unlike pausing,
    // which keeps the time reached.
    EXPECT_FLOAT_EQ(m.m_timer, 0.2f);
    EXPECT_FLOAT_EQ(mover.Position().x, x);
    m.Stop();
    // The object returns to the movement's initial position, x = 0, and not to x = 0.2 where the
    // phase would put it.
    ExpectNear(mover.Position(), {0, 0, 0});
}

TEST(PatternMovement, ASplineTripFollowsThePathAndFacesAlongIt)
{
    TestEngine e;
    // The path's object stands away from the origin; the mover follows the path's local points.
    platform::Object* path = e->CreateObject("Path");
    path->GetTransform().SetLocalPosition({0, 0, 5});
    auto* spline = path->AddComponent<Spline>();
    spline->Points({{0, 0, 0}, {0, 0, 1}, {1, 0, 2}, {2, 0, 2}});

    Mover mover(*e, {[&](PatternMovement& m)
                     {
                         m.m_type = Type::SPLINE;
                         m.m_duration = 1;
                         m.m_spline = spline;
                         m.m_orientateToSplineDirection = true;
                     }});
    PatternMovement& m = mover.Movement();
    m.Play(nullptr);
    e.Frames(1);
    // The movement lasts one second, so after one frame the place on the spline is DT itself, and
    // the object must face along the spline's velocity there.
    ExpectNear(mover.m_object->GetTransform().Forward(), glm::normalize(spline->GetVelocity(DT)), 1e-3f);
    ASSERT_TRUE(e.RunUntil([&] { return !m.m_active; }, 100));
    // The last point is taken as it stands. Were the path object's own offset added, z would be 7.
    ExpectNear(mover.Position(), {2, 0, 2});
    // The direction at the end runs from the third point to the last, (1, 0, 2) to (2, 0, 2),
    // which is +x.
    ExpectNear(mover.m_object->GetTransform().Forward(), {1, 0, 0}, 1e-3f);
    ExpectNear(mover.m_object->GetTransform().Up(), {0, 1, 0}, 1e-3f);

    m.PlayBackwards(nullptr);
    e.Frames(30);
    ExpectNear(mover.Position(), spline->GetPoint(0.5f), 1e-2f);
    // Even after playing backwards, stopping returns to the first point and faces along the start
    // of the path, +z.
    m.Stop();
    ExpectNear(mover.Position(), {0, 0, 0});
    ExpectNear(mover.m_object->GetTransform().Forward(), {0, 0, 1});
    EXPECT_EQ(m.GetSplineCount(), 1);
}

TEST(PatternMovement, AnotherTransformCanBeMoved)
{
    TestEngine e;
    platform::Object* target = e->CreateObject("Target");
    Mover mover(*e, {SlideX(1, 2, 4)});
    // The movement stays on its own object, which must not move, and drives only the given
    // transform: halfway from 2 to 4 is 3.
    mover.Movement().SetMovementTarget(&target->GetTransform());
    mover.Movement().Play(nullptr);
    e.Frames(30);
    EXPECT_NEAR(target->GetTransform().LocalPosition().x, 3.0f, 1e-3f);
    ExpectNear(mover.Position(), {0, 0, 0});
}

TEST(Pattern, ItsMovementsAreDrivenByThePatternAlone)
{
    TestEngine e;
    Mover mover(*e,
                {[](PatternMovement& m)
                 {
                     // The settings that follow would let the movement start, repeat or shift by
                     // itself. The Pattern has to clear them, because a movement that runs on its
                     // own would never hand over to the next at the right time.
                     SlideX(1)(m);
                     m.m_playAtStart = true;
                     m.m_loops = 3;
                     m.m_timeOffset = 0.5f;
                     m.m_pingpong = true;
                 }},
                [](Pattern& p) { p.m_playOnStart = false; });
    const PatternMovement& m = mover.Movement();
    EXPECT_FALSE(m.m_playAtStart);
    EXPECT_EQ(m.m_loops, 0);
    EXPECT_EQ(m.m_timeOffset, 0.0f);
    EXPECT_FALSE(m.m_pingpong);
    // With the Pattern told not to start, nothing else may set the movement going.
    e.Frames(10);
    EXPECT_FALSE(m.m_active);
}

TEST(Pattern, PlaysItsMovementsInTurnOrBackAndForth)
{
    const struct
    {
        bool pingpong;
        std::vector<std::pair<int, bool>> order; // movement, played backwards
    } cases[] = {
        {false, {{0, false}, {1, false}, {2, false}, {0, false}, {1, false}, {2, false}, {0, false}}},
        {true, {{0, false}, {1, false}, {2, false}, {2, true}, {1, true}, {0, true}, {0, false}, {1, false}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pingpong ? "ping-pong" : "straight");
        TestEngine e;
        Mover mover(*e, {Wait(0.1f), Wait(0.1f), Wait(0.1f)}, [&](Pattern& p) { p.m_pingpong = c.pingpong; });
        Pattern& pattern = *mover.m_object->GetComponent<Pattern>();
        std::vector<std::pair<int, bool>> seen;
        while (seen.size() < c.order.size())
        {
            ASSERT_LT(e->GetTime().FrameCount(), 200u);
            e.Frames(1);
            // Taken once a frame and recorded only when it changes, so each wait of 6 frames adds
            // one entry.
            const std::pair<int, bool> now{pattern.m_current, pattern.m_backWards};
            if (seen.empty() || seen.back() != now)
                seen.push_back(now);
        }
        EXPECT_EQ(seen, c.order);
    }
}

TEST(Pattern, CarriesTheOvershootSoTheChainMovesWithoutHitches)
{
    // Two slides, 0 to 1 and 1 to 2, a quarter second each: together one steady motion of 4 units
    // a second, restarting at 0 every half second.
    TestEngine e;
    Mover mover(*e, {SlideX(0.25f, 0, 1), SlideX(0.25f, 1, 2)}, [](Pattern&) {});
    for (int frame = 1; frame <= 75; ++frame)
    {
        e.Frames(1);
        // If the time left over were dropped at a handover, the chain could fall up to a frame
        // behind. That is as much as 4 / 60 = 0.067 units, far beyond the tolerance of 0.001.
        const float elapsed = std::fmod(frame * DT, 0.5f);
        // On the restart frame, rounding decides whether the time reads as almost 0 or almost 0.5.
        // The margin of 0.01 s is shorter than a frame, so only that frame is skipped.
        if (elapsed < 0.01f || elapsed > 0.49f)
            continue; // the restart itself jumps back
        ASSERT_NEAR(mover.Position().x, 4 * elapsed, 1e-3f) << "frame " << frame;
    }
}

TEST(Pattern, AStartOffsetSkipsOrReplaysMovements)
{
    const struct
    {
        float offset;
        int movement;
        float x; // after the first frame
    } cases[] = {
        {0.0f, 0, 4 * DT},
        {0.3f, 1, 1 + 4 * (0.05f + DT)},
        {0.6f, 0, 4 * (0.1f + DT)},
        {-0.1f, 0, 4 * (0.15f + DT)},
    };
    // One pass of the chain takes 0.5 s. An offset of 0.3 skips the first slide and enters the
    // second at 0.05 s, and 0.6 wraps to 0.1 s in the first. With -0.1 the first slide starts at
    // 0.25 - 0.1 = 0.15 s. The first frame then adds DT in each case.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.offset);
        TestEngine e;
        Mover mover(*e, {SlideX(0.25f, 0, 1), SlideX(0.25f, 1, 2)},
                    [&](Pattern& p) { p.m_timeOffset = c.offset; });
        e.Frames(1);
        EXPECT_EQ(mover.m_object->GetComponent<Pattern>()->m_current, c.movement);
        EXPECT_NEAR(mover.Position().x, c.x, 1e-4f);
    }
}

TEST(Pattern, StoppingLeavesTheMovementWhereItIs)
{
    TestEngine e;
    Mover mover(*e, {SlideX(1)}, [](Pattern&) {});
    e.Frames(30);
    const float x = mover.Position().x;
    mover.m_object->GetComponent<Pattern>()->StopPattern();
    e.Frames(30);
    // Stopping a pattern acts like Stop(false) on its movement: it ends at once and keeps its
    // position.
    EXPECT_FLOAT_EQ(mover.Position().x, x);
    EXPECT_FALSE(mover.Movement().m_active);
}

TEST(Pattern, WithNothingToPlayItStaysStill)
{
    TestEngine e;
    Mover mover(*e, {Wait(0), Wait(0)});
    e.Frames(3);
    EXPECT_FALSE(mover.Movement(0).m_active);
    EXPECT_FALSE(mover.Movement(1).m_active);
}

TEST(PatternDrawer, DrawsEveryPositionMovementAsALine)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "scenes");
    // The scene gives the drawer two position movements with a delay between them, so a delay that
    // drew a line of its own would make the count three.
    std::ofstream(dir.m_path / "scenes/Lift.json") << R"({"objects": [
        {"name": "Lift", "components": [
            {"type": "ZendriGameplay.PatternMovement", "m_type": "POSITION", "m_duration": 1,
             "m_initial": [0, 0, 0], "m_end": [0, 3, 0], "m_curve": "easeInOut"},
            {"type": "ZendriGameplay.PatternMovement", "m_type": "DELAY", "m_duration": 0.5},
            {"type": "ZendriGameplay.PatternMovement", "m_type": "POSITION", "m_duration": 1,
             "m_initial": [0, 3, 0], "m_end": [2, 3, 0], "m_reversed": true},
            {"type": "ZendriGameplay.Pattern", "m_pingpong": true},
            {"type": "ZendriGameplay.PatternDrawer", "m_lineCurve": 0.05}]}]})";
    TestEngine e(dir.m_path);
    e->LoadScene("Lift", platform::LoadMode::SINGLE);
    // The frames let the drawer create its line objects before they are looked for.
    e.Frames(2);
    platform::Object* lift = e->FindObject("Lift");
    ASSERT_NE(lift, nullptr);
    std::vector<LineStrip*> lines;
    for (platform::Transform* child : lift->GetTransform().Children())
        if (child->GetObject().Name() == "LineRender")
            lines.push_back(child->GetObject().GetComponent<LineStrip>());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->GetPoints(), (std::vector<glm::vec3>{{0, 0, 0}, {0, 3, 0}}));
    // The second movement is reversed, yet its line still runs from the initial to the end
    // position. Direction of play does not change what is drawn.
    EXPECT_EQ(lines[1]->GetPoints(), (std::vector<glm::vec3>{{0, 3, 0}, {2, 3, 0}}));
    EXPECT_EQ(lines[0]->SegmentCount(), 1u);
    // The single number in the scene becomes a constant curve, so the width is 0.05 wherever it is
    // read.
    EXPECT_FLOAT_EQ(lines[0]->m_widthCurve.Evaluate(0.3f), 0.05f);

    // The lines are drawn where the movements go: the lift's own motion does not carry them.
    e.Frames(30);
    EXPECT_GT(lift->GetTransform().LocalPosition().y, 1.0f);
    EXPECT_TRUE(e->FindObject("LineRender Segment") != nullptr);
    // This is the segment of the first line, whose middle between 0 and 3 is 1.5. It is a
    // descendant of the lift, so if it followed its parent it would by now be more than 1 higher.
    EXPECT_NEAR(e->FindObject("LineRender Segment")->GetTransform().Position().y, 1.5f, 1e-4f);
}
