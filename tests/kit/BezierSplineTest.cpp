/*
 * Checks the curve tools: the spline's evaluation and editing, the line and object placement that
 * sample it, and the key curve used for line widths. A path of n curves has 3n + 1 control points,
 * with every third one a joint and its neighbours the handles. Most tests build a path in code
 * through MakeSpline, while the drawing and loading tests write scene files to a temporary folder
 * first and let the engine load them. Straight paths with evenly spaced points are used where
 * possible, because position is then linear in t and can be worked out by hand.
 */
#include "TestEngine.h"
#include "kit/FloatCurve.h"
#include "kit/LineStrip.h"
#include "kit/Spline.h"
#include "kit/SplineDrawer.h"
#include "kit/SplinePlacer.h"
#include "platform/data/LoadError.h"

#include <fstream>
#include <gtest/gtest.h>

using ZendriGameplay::FloatCurve;
using ZendriGameplay::LineStrip;
using ZendriGameplay::Spline;
using ZendriGameplay::SplineDrawer;
using Mode = Spline::BezierControlPointMode;

namespace
{
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Built on an inactive object so the points are in place before the spline's creation step.
Spline* MakeSpline(platform::Engine& engine, std::vector<glm::vec3> points = {}, std::vector<Mode> modes = {},
                   glm::vec3 position = glm::vec3(0.0f))
{
    // Activating the object last matters: the creation step measures the curves, and points
    // assigned after it would leave shares that belong to the default path. Without points given,
    // that default path is kept.
    platform::Object* o = engine.CreateObject("Path");
    o->SetActive(false);
    o->GetTransform().SetLocalPosition(position);
    auto* spline = o->AddComponent<Spline>();
    if (!points.empty())
    {
        spline->m_points = std::move(points);
        spline->m_modes = std::move(modes);
    }
    o->SetActive(true);
    return spline;
}

// A straight path along x whose first curve (length 3) is three times as long as its second (1).
std::vector<glm::vec3> LongThenShort()
{
    // Handles at even thirds make each curve run at constant speed, so halfway in t is halfway in
    // length.
    return {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {3 + 1 / 3.0f, 0, 0}, {3 + 2 / 3.0f, 0, 0},
            {4, 0, 0}};
}

// Joint 1 at (3, 0, 0) sits between two curves bending upwards.
std::vector<glm::vec3> Bend()
{
    return {{0, 0, 0}, {1, 1, 0}, {2, 1, 0}, {3, 0, 0}, {4, -2, 0}, {5, 1, 0}, {6, 0, 0}};
}

void Write(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary that closes at the end of the statement, so the text is on disk
    // before an engine is opened on the folder.
    std::ofstream(file) << text;
}
} // namespace

TEST(Spline, TheResetPathIsAStraightLineFromOneToFour)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e);
    EXPECT_EQ(spline->ControlPointCount(), 4);
    EXPECT_EQ(spline->CurveCount(), 1);
    // The default points are x = 1, 2, 3 and 4, so x = 1 + 3t: 2.5 at t = 0.5 and 1.75 at 0.25.
    // Values of t outside 0 to 1 give the nearer end.
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 0});
    ExpectNear(spline->GetPoint(0.25f), {1.75f, 0, 0});
    ExpectNear(spline->GetPoint(1.0f), {4, 0, 0});
    ExpectNear(spline->GetPoint(1.5f), {4, 0, 0});
    ExpectNear(spline->GetPoint(-1.0f), {1, 0, 0});
    EXPECT_NEAR(spline->GetLengthApproximately(0, 1, 100), 3.0f, 1e-4f);
    EXPECT_NEAR(spline->GetLengthApproximately(0.5f, 0, 100), 1.5f, 1e-4f) << "ends in either order";
    EXPECT_NEAR(spline->GetLengthApproximately(-1, 2, 5), 3.0f, 1e-4f) << "clamped to [0, 1]";
}

TEST(Spline, AccuracyCountsSamplesPerUnitBetweenFiveAndAThousand)
{
    // The step is 1 divided by the accuracy after clamping: 0, -3 and 2 count as 5 and give 0.2,
    // and 5000 counts as 1000 and gives 0.001. A zero therefore cannot cause a division by zero.
    const std::pair<float, float> cases[] = {{0, 0.2f}, {-3, 0.2f}, {2, 0.2f}, {100, 0.01f}, {5000, 0.001f}};
    for (const auto& [accuracy, step] : cases)
        EXPECT_FLOAT_EQ(Spline::AccuracyToStepSize(accuracy), step) << "accuracy " << accuracy;
}

TEST(Spline, EvenSpeedEvaluationReadsTAsAShareOfTheLength)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e, LongThenShort(), {Mode::Free, Mode::Free, Mode::Free});
    ASSERT_EQ(spline->m_segmentDistribution.size(), 2u);
    EXPECT_NEAR(spline->m_segmentDistribution[0], 0.75f, 1e-4f);
    // Without even speed each curve gets half of t whatever its length: 0.5 is the joint at 3, and
    // 0.75 is the middle of the short curve at 3.5.
    ExpectNear(spline->GetPoint(0.5f), {3, 0, 0});
    ExpectNear(spline->GetPoint(0.75f), {3.5f, 0, 0});

    spline->m_distributedEvaluation = true;
    // The first curve now owns 0.75 of t. So 0.375 is half of it, at 1.5, and 0.875 is (0.875 -
    // 0.75) / 0.25 = 0.5 of the second, at 3.5.
    const std::pair<float, float> cases[] = {{0.0f, 0.0f}, {0.375f, 1.5f}, {0.75f, 3.0f}, {0.875f, 3.5f}};
    for (const auto& [t, x] : cases)
        ExpectNear(spline->GetPoint(t), {x, 0, 0});
    // The explicit false overrides the path's own setting and gives the plain evaluation again.
    ExpectNear(spline->GetPointInternal(0.75f, false), {3.5f, 0, 0});

    // After an edit the shares follow the new lengths (1 and 3) instead of the ones at creation.
    spline->Points(
        {{0, 0, 0}, {1 / 3.0f, 0, 0}, {2 / 3.0f, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}});
    // The lengths are now 1 and 3, so the first curve ends at a share of 0.25. With the old share
    // of 0.75 this would land at x = 1/3.
    ExpectNear(spline->GetPoint(0.25f), {1, 0, 0});
    // Adding a curve later must not read past the old shares.
    spline->AddPointAtIndex(2);
    ASSERT_EQ(spline->CurveCount(), 3);
    // Just below the end, the lookup has to find the third curve's share; a list still sized for
    // two curves would have no entry for it.
    ExpectNear(spline->GetPoint(0.99999f), spline->GetPoint(1.0f), 1e-3f);
}

TEST(Spline, ClosestPointSamplesFromTheStartButNeverTheEnd)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e);
    float t = 0.0f;
    // An accuracy of 100 samples t = 0, 0.01 and so on up to 0.99, so the nearest sample to a
    // point past the end is 1 + 3 * 0.99 = 3.97 and not 4.
    ExpectNear(spline->FindClosestPoint({10, 0, 0}, t, 100), {3.97f, 0, 0});
    EXPECT_NEAR(t, 0.99f, 1e-5f);
    EXPECT_LT(t, 1.0f);
    ExpectNear(spline->FindClosestPoint({-5, 1, 0}, t, 100), {1, 0, 0});
    EXPECT_EQ(t, 0.0f);
    spline->FindClosestPoint({2.5f, 3, 0}, t, 100);
    EXPECT_NEAR(t, 0.5f, 1e-5f);
    // An accuracy of 0 is raised to 5, which samples x = 1, 1.6, 2.2, 2.8 and 3.4. For 2.4 the
    // nearest is 2.2, at t = 0.4.
    spline->FindClosestPoint({2.4f, 3, 0}, t, 0); // five samples
    EXPECT_NEAR(t, 0.4f, 1e-5f);
}

TEST(Spline, AWorldSpacePathAnswersAndTakesWorldCoordinates)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e, {}, {}, {0, 0, 10});
    spline->m_isInWorldSpace = true;
    ExpectNear(spline->GetPoint(0.5f), {2.5f, 0, 10});
    float t = 0.0f;
    ExpectNear(spline->FindClosestPoint({2.5f, 0, 10}, t), {2.5f, 0, 10});
    EXPECT_NEAR(t, 0.5f, 1e-5f);

    // The setter takes a world position while GetControlPoint returns the stored local one, so z
    // goes in as 10 and comes out as 0.
    spline->SetControlPoint(3, {4, 2, 10});
    ExpectNear(spline->GetControlPoint(3), {4, 2, 0});
    // A direction, not a position: where the spline object stands plays no part.
    ExpectNear(spline->GetVelocity(0.0f), {3, 0, 0});
    ExpectNear(spline->GetDirection(0.0f), {1, 0, 0});

    // Closing the path must not push point 0 through the world conversion a second time.
    spline->Loop(true);
    // Point 0 is already local. Converted from world again it would end up at z = -10.
    ExpectNear(spline->GetControlPoint(0), {1, 0, 0});
    ExpectNear(spline->GetControlPoint(3), {1, 0, 0});
}

TEST(Spline, MovingAJointCarriesItsHandles)
{
    TestEngine e;
    Spline* open = MakeSpline(*e, Bend(), {Mode::Free, Mode::Free, Mode::Free});
    open->SetControlPoint(3, {3, 1, 0});
    // The joint rises by 1, so both handles rise by 1: (2, 1) becomes (2, 2) and (4, -2) becomes
    // (4, -1). Points beyond them stay.
    ExpectNear(open->GetControlPoint(2), {2, 2, 0});
    ExpectNear(open->GetControlPoint(4), {4, -1, 0});
    ExpectNear(open->GetControlPoint(0), {0, 0, 0});
    open->SetControlPoint(0, {0, 0, 1});
    ExpectNear(open->GetControlPoint(1), {1, 1, 1});

    Spline* closed = MakeSpline(*e, Bend(), {Mode::Free, Mode::Free, Mode::Free});
    closed->Loop(true);
    // Closing copies point 0 onto the last point but leaves handle 5 at (5, 1, 0), which is why it
    // reads (5, 2, 0) after the next move and not a place near the start.
    ExpectNear(closed->GetControlPoint(6), {0, 0, 0});
    closed->SetControlPoint(0, {0, 1, 0});
    ExpectNear(closed->GetControlPoint(6), {0, 1, 0});
    ExpectNear(closed->GetControlPoint(1), {1, 2, 0});
    ExpectNear(closed->GetControlPoint(5), {5, 2, 0});
    // On a closed path points 0 and 6 are one joint, so moving either end updates the other and
    // carries both handles 1 and 5.
    closed->SetControlPoint(6, {0, 2, 0});
    ExpectNear(closed->GetControlPoint(0), {0, 2, 0});
    ExpectNear(closed->GetControlPoint(1), {1, 3, 0});
    ExpectNear(closed->GetControlPoint(5), {5, 3, 0});
}

TEST(Spline, JointModesKeepTheHandlesInLine)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e, Bend(), {Mode::Free, Mode::Free, Mode::Free});

    spline->SetControlPointMode(3, Mode::Mirrored);
    // A mode belongs to a joint and is shared with its two handles, so setting it through point 3
    // is visible through point 4, and point 2 can change it below.
    EXPECT_EQ(spline->GetControlPointMode(4), Mode::Mirrored);
    // The leaving handle becomes the reflection of the entering one.
    ExpectNear(spline->GetControlPoint(4), {4, -1, 0});
    spline->SetControlPoint(4, {5, 0, 0});
    // Mirroring works from whichever handle was moved: twice the joint minus the handle is (6 - 5,
    // 0, 0) = (1, 0, 0).
    ExpectNear(spline->GetControlPoint(2), {1, 0, 0});

    spline->SetControlPointMode(2, Mode::Aligned);
    spline->SetControlPoint(2, {3, 2, 0}); // straight above the joint
    // Opposite the moved handle, keeping its own length of 2.
    ExpectNear(spline->GetControlPoint(4), {3, -2, 0});

    // The ends of an open path have only one handle each: nothing to enforce.
    spline->SetControlPointMode(0, Mode::Mirrored);
    ExpectNear(spline->GetControlPoint(1), {1, 1, 0});
}

TEST(Spline, AddingAPointSplitsACurveAtItsMiddle)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e);
    spline->AddPointAtIndex(0);
    spline->AddPointAtIndex(2);
    // Neither call has a curve to split, so they must leave the path unchanged rather than fail.
    EXPECT_EQ(spline->ControlPointCount(), 4) << "point 0 and points past the end add nothing";

    spline->SetControlPointMode(3, Mode::Mirrored);
    spline->AddPointAtIndex(1);
    // Three points go in after index 1: the curve's midpoint 2.5 as the new joint, with handles
    // one unit to each side at 1.5 and 3.5. The old handles at 2 and 3 are left where they were.
    const std::vector<float> xs = {1, 2, 1.5f, 2.5f, 3.5f, 3, 4};
    ASSERT_EQ(spline->ControlPointCount(), 7);
    for (size_t i = 0; i < xs.size(); ++i)
        ExpectNear(spline->GetControlPoint(static_cast<int>(i)), {xs[i], 0, 0});
    // The new entry is a copy of the former last one, added at the end; nothing shifts.
    EXPECT_EQ(spline->m_modes, (std::vector<Mode>{Mode::Free, Mode::Mirrored, Mode::Mirrored}));
}

TEST(SplineDrawer, WritesAccuracyPlusOnePointsFromTheStart)
{
    TestEngine e;
    Spline* spline = MakeSpline(*e);
    // A fractional accuracy is not rounded up: 2.5 gives samples at t = 0, 0.4 and 0.8, so the
    // line stops short of the path's end. An accuracy of 0 leaves the start alone, and a negative
    // one gives no points.
    const std::pair<float, size_t> cases[] = {{100, 101}, {2.5f, 3}, {1, 2}, {0, 1}, {-1, 0}};
    for (const auto& [accuracy, count] : cases)
        EXPECT_EQ(SplineDrawer::SamplePoints(*spline, accuracy).size(), count) << "accuracy " << accuracy;
    const auto points = SplineDrawer::SamplePoints(*spline, 2.5f);
    ExpectNear(points[0], {1, 0, 0});
    ExpectNear(points[2], spline->GetPoint(0.8f));
}

TEST(SplineDrawerAndPlacer, DrawAndPlaceAlongAPathFromSceneData)
{
    TempDir dir;
    Write(dir.m_path / "templates/Marker.json", R"({"name": "Marker", "components": [
        {"type": "MeshRenderer", "m_mesh": "SPHERE"}]})");
    Write(dir.m_path / "templates/Line.json", R"({"name": "Line", "components": [
        {"type": "ZendriGameplay.LineStrip"}]})");
    Write(dir.m_path / "scenes/Track.json", R"({"objects": [
        {"name": "Path", "components": [
            {"type": "ZendriGameplay.Spline", "m_points": [[0, 0, 0], [1, 0, 0], [2, 0, 0], [3, 0, 0]],
             "m_modes": ["Free", "Free"]},
            {"type": "ZendriGameplay.SplineDrawer", "m_spline": "Path", "m_accuracy": 4,
             "m_lineCurve": [[0, 0.2], [1, 0.4]]}]},
        {"name": "Copied", "components": [
            {"type": "ZendriGameplay.SplineDrawer", "m_spline": "Path", "m_accuracy": 2,
             "m_lineTemplate": "Line"}]},
        {"name": "Posts", "components": [
            {"type": "ZendriGameplay.SplinePlacer", "m_spline": "Path", "m_objectToSpawn": "Marker",
             "m_faceDirection": true, "m_rotationDirection": "UP"}]},
        {"name": "Lonely", "components": [{"type": "ZendriGameplay.SplinePlacer"}]}]})");
    // Opened only after the templates and the scene have been written, since loading the scene
    // resolves both the template names and the references between objects.
    TestEngine e(dir.m_path);
    e->LoadScene("Track", platform::LoadMode::SINGLE);
    e.Frames(2);

    platform::Transform* line = e->FindObject("Path")->GetTransform().Find("LineRender");
    ASSERT_NE(line, nullptr);
    auto* strip = line->GetObject().GetComponent<LineStrip>();
    ASSERT_NE(strip, nullptr);
    ASSERT_EQ(strip->GetPoints().size(), 5u);
    // An accuracy of 4 samples every 0.25, so index 2 is t = 0.5, or x = 1.5 on a path from 0 to
    // 3.
    ExpectNear(strip->GetPoints()[2], {1.5f, 0, 0});
    // Halfway between the width keys 0.2 and 0.4.
    EXPECT_NEAR(strip->m_widthCurve.Evaluate(0.5f), 0.3f, 1e-6f);
    EXPECT_EQ(strip->SegmentCount(), 4u);

    // With a line template the child is a copy of it under the template's name, instead of the
    // LineRender object made when none is given.
    platform::Transform* copied = e->FindObject("Copied")->GetTransform().Find("Line");
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->GetObject().GetComponent<LineStrip>()->GetPoints().size(), 3u);

    platform::Transform& posts = e->FindObject("Posts")->GetTransform();
    ASSERT_EQ(posts.ChildCount(), 3u) << "t = 0, 1/3 and 2/3; the end gets none";
    for (size_t i = 0; i < 3; ++i)
    {
        ExpectNear(posts.Child(i)->Position(), {static_cast<float>(i), 0, 0});
        // The path runs along x, so a post that faces its direction has its forward axis on x and
        // keeps its up axis on y.
        ExpectNear(posts.Child(i)->Forward(), {1, 0, 0});
        ExpectNear(posts.Child(i)->Up(), {0, 1, 0});
    }
    // Neither a spline nor an object to spawn is set here; the placer has to accept that and
    // create nothing.
    EXPECT_EQ(e->FindObject("Lonely")->GetTransform().ChildCount(), 0u);
}

TEST(FloatCurve, EvaluatesKeysSlopesAndPresets)
{
    const FloatCurve poly({{0, 0}, {0.5f, 2}, {1, 1}});
    const FloatCurve ease = FloatCurve::EaseInOut();
    const struct
    {
        const FloatCurve& curve;
        float time;
        float value;
    } cases[] = {
        {poly, -1, 0}, {poly, 0.25f, 1},        {poly, 0.75f, 1.5f},
        {poly, 2, 1},  {ease, 0.25f, 0.15625f}, {ease, 0.5f, 0.5f},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(c.curve.Evaluate(c.time), c.value, 1e-5f) << "at " << c.time;
    // A curve without keys has nothing to interpolate and answers 0.
    EXPECT_EQ(FloatCurve().Evaluate(0.5f), 0.0f);
    EXPECT_EQ(FloatCurve::Constant(3).Evaluate(0.7f), 3.0f);
}

TEST(FloatCurve, KeysOutOfOrderAreALoadError)
{
    TempDir dir;
    Write(dir.m_path / "scenes/Bad.json", R"({"objects": [{"name": "Line", "components": [
        {"type": "ZendriGameplay.LineStrip", "m_widthCurve": [[0.5, 1], [0.2, 2]]}]}]})");
    TestEngine e(dir.m_path);
    // The second key's time of 0.2 lies before the first one's 0.5. Evaluation relies on ascending
    // times, so the load is refused instead of the keys being sorted.
    EXPECT_THROW(e->LoadScene("Bad", platform::LoadMode::SINGLE), platform::LoadError);
}
