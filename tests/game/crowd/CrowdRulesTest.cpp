#include "game/crowd/CrowdRules.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
} // namespace

TEST(RingOffsets, FillRingByRingFromPlusXTowardsPlusZ)
{
    const struct
    {
        int index;
        glm::vec3 offset;
    } cases[] = {
        {0, {1, 0, 0}},
        {1, {0.7071f, 0, 0.7071f}},
        {2, {0, 0, 1}},
        {3, {-0.7071f, 0, 0.7071f}},
        {7, {0.7071f, 0, -0.7071f}},
        {8, {2, 0, 0}},
        {18, {3, 0, 0}},
        {30, {4, 0, 0}},
        {45, {5, 0, 0}},
        {49, {0.8682f, 0, 4.924f}},
        {63, {6, 0, 0}},
        {85, {7, 0, 0}},
        {121, {8, 0, 0}}, // past the table the rings go on outwards
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.index);
        ExpectNear(CalculateOffset(c.index), c.offset, 1e-3f);
    }
}

TEST(Repulsion, PushesAlongTheGroundWithinTenRanges)
{
    const glm::vec3 pawn(0.0f);
    ExpectNear(RepulsionFrom(pawn, {1, 0, 0}, 1.0f), {-1, 0, 0});
    ExpectNear(RepulsionFrom(pawn, {0, 0, -2}, 1.0f), {0, 0, 0.5f});
    // The height difference is ignored: same strength as on the ground.
    ExpectNear(RepulsionFrom(pawn, {0, 5, 2}, 1.0f), {0, 0, -0.5f});
    // Exactly ten ranges away adds nothing; just inside adds just over 0.1.
    ExpectNear(RepulsionFrom(pawn, {10, 0, 0}, 1.0f), {0, 0, 0});
    const glm::vec3 inside = RepulsionFrom(pawn, {9.99f, 0, 0}, 1.0f);
    EXPECT_GT(-inside.x, 0.1f);
    EXPECT_LT(-inside.x, 0.1002f);
    // A neighbour on the same ground spot, even at another height, has no direction.
    ExpectNear(RepulsionFrom(pawn, {0, 3, 0}, 1.0f), {0, 0, 0});
    // The range scales both the cut-off and the strength.
    ExpectNear(RepulsionFrom(pawn, {1, 0, 0}, 0.25f), {-0.25f, 0, 0});
    ExpectNear(RepulsionFrom(pawn, {2.5f, 0, 0}, 0.25f), {0, 0, 0});
}

TEST(HipsLeash, ActsOnlyBeyondTheLagAndCatchesUpAtMostAtItsTopSpeed)
{
    glm::vec3 v(7.0f);
    // Exactly 0.4 behind: no leash.
    EXPECT_FALSE(HipsLeashVelocity({0, 1, 0.4f}, {0, 0.5f, 0}, 0.4f, 20.0f, 0.02f, v));
    EXPECT_EQ(v, glm::vec3(7.0f));
    // Just over: the velocity that brings the body back to 0.4 within one frame, height included.
    ASSERT_TRUE(HipsLeashVelocity({0, 1, 0.5f}, {0, 0.5f, 0}, 0.4f, 20.0f, 0.02f, v));
    ExpectNear(v, {0, (0.5f - 1.0f) / 0.02f, (0.4f - 0.5f) / 0.02f}, 1e-3f);
    // Hips 50 away: straight at them at the top speed, the height as before.
    ASSERT_TRUE(HipsLeashVelocity({30, 1, 40}, {0, 0.5f, 0}, 0.4f, 20.0f, 0.02f, v));
    ExpectNear(v, {-12.0f, (0.5f - 1.0f) / 0.02f, -16.0f}, 1e-3f);
    EXPECT_FLOAT_EQ(HipsLag({3, 9, 4}, {0, 0, 0}), 5.0f);
}

TEST(Heading, FacesTheMotionTheShortWay)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const struct
    {
        float previous;
        glm::vec3 velocity;
        float heading;
    } cases[] = {
        {0, {0, 0, 1}, 0},
        {0, {1, 0, 0}, 90},
        {0, {-1, 0, 0}, -90},
        {0, {0, 0, -1}, 180},
        {170, {-1, 0, -0.01f}, 269.43f}, // keeps turning past 180
        {30, {0.3f, 0, 0.3f}, 30},       // below 0.5: unchanged
        {30, {0, 0.6f, 0}, 90},          // the full 3D size counts: straight up still turns
        {30, {nan, 0, 1}, 30},
        {30, {inf, 0, 0}, 30},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.previous << " " << c.velocity.x << "," << c.velocity.z);
        EXPECT_NEAR(HeadingTowards(c.previous, c.velocity, 0.5f), c.heading, 0.05f);
    }
}

TEST(Locomotion, BlendAndForceThreshold)
{
    EXPECT_FLOAT_EQ(RunWalkBlend(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(RunWalkBlend(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(RunWalkBlend(2.25f), 0.5f);
    EXPECT_FLOAT_EQ(RunWalkBlend(3.5f), 0.0f);
    EXPECT_FLOAT_EQ(RunWalkBlend(9.0f), 0.0f);
    // Squared size at the threshold applies nothing; above it the horizontal error times the gain.
    EXPECT_EQ(LocomotionForce({0.1f, 5.0f, 0.3f}, 1.0f, 0.1f), glm::vec3(0.0f));
    ExpectNear(LocomotionForce({0.2f, 5.0f, 0.3f}, 2.0f, 0.1f), {0.4f, 0, 0.6f});
}

TEST(Joypad, DeadZoneDeflectionAndDraggedCentre)
{
    const struct
    {
        glm::vec2 offset;
        glm::vec2 stick;
    } cases[] = {
        {{60, 0}, {0, 0}},  {{0, -59}, {0, 0}},   {{105, 0}, {0.5f, 0}},
        {{0, 150}, {0, 1}}, {{-300, 0}, {-1, 0}}, {{0, 0}, {0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.offset.x << "," << c.offset.y);
        glm::vec2 centre(500, 500);
        const glm::vec2 stick = Joypad::Stick(centre + c.offset, centre);
        EXPECT_NEAR(stick.x, c.stick.x, 1e-5f);
        EXPECT_NEAR(stick.y, c.stick.y, 1e-5f);
        EXPECT_EQ(centre, glm::vec2(500, 500)) << "within the drag radius the centre stays";
    }
    // 500 to the right drags the centre to 350 left of the finger; back 50 is still full right.
    glm::vec2 centre(100, 100);
    Joypad::Stick({600, 100}, centre);
    EXPECT_EQ(centre, glm::vec2(250, 100));
    const glm::vec2 back = Joypad::Stick({550, 100}, centre);
    EXPECT_FLOAT_EQ(back.x, 1.0f);
    EXPECT_EQ(centre, glm::vec2(250, 100));
}

TEST(Joypad, TurnsWithTheCameraHeading)
{
    ExpectNear(Joypad::ToGround({0, 1}, 0.0f), {0, 0, 1});
    ExpectNear(Joypad::ToGround({1, 0}, 0.0f), {1, 0, 0});
    ExpectNear(Joypad::ToGround({0, 1}, 90.0f), {1, 0, 0});
    ExpectNear(Joypad::ToGround({1, 0}, 90.0f), {0, 0, -1});
}

TEST(LeaderLeash, HoldsTheLeaderFourUnitsFromTheNearest)
{
    const float dt = 0.1f;
    // Next position exactly 4.0 away: the velocity stays.
    EXPECT_EQ(LeaderLeash({0, 0, 3.9f}, {0, 0, 1}, {0, 0, 0}, 4.0f, dt), glm::vec3(0, 0, 1));
    // 4.01 away: pulled back to 4 within one frame.
    const glm::vec3 v = LeaderLeash({0, 0, 3.91f}, {0, 0, 1}, {0, 0, 0}, 4.0f, dt);
    ExpectNear(v, {0, 0, (4.0f - 3.91f) / dt}, 1e-3f);
    // Without input a leader far ahead is drawn back towards the crowd.
    ExpectNear(LeaderLeash({0, 0, 10}, {0, 0, 0}, {0, 0, 0}, 4.0f, dt), {0, 0, -60}, 1e-3f);
    // Heights do not count towards the distance.
    EXPECT_EQ(LeaderLeash({0, 0, 3.9f}, {0, 0, 1}, {0, 50, 0}, 4.0f, dt), glm::vec3(0, 0, 1));
}

TEST(SlideAlong, LosesOnlyThePartIntoTheFacesItTouches)
{
    const float s = std::sqrt(0.5f);
    const struct
    {
        const char* name;
        glm::vec3 velocity;
        std::vector<glm::vec3> normals;
        glm::vec3 expected;
    } cases[] = {
        {"nothing touched", {3, 0, 4}, {}, {3, 0, 4}},
        {"into a wall at an angle", {-3, 0, 4}, {{1, 0, 0}}, {0, 0, 4}},
        {"straight into a wall", {-5, 0, 0}, {{1, 0, 0}}, {0, 0, 0}},
        {"away from a wall", {3, 0, 4}, {{1, 0, 0}}, {3, 0, 4}},
        {"a tilted normal counts by its direction", {-3, 0, 4}, {{0.8f, 0.6f, 0}}, {0, 0, 4}},
        {"the floor and a ramp do not count", {-3, 0, 4}, {{0, 1, 0}, {-0.5f, 0.866f, 0}}, {-3, 0, 4}},
        {"round a corner", {-4, 0, 0}, {{s, 0, s}}, {-2, 0, 2}},
        {"along one face of an inside corner", {-3, 0, 4}, {{1, 0, 0}, {0, 0, -1}}, {0, 0, 0}},
        {"out of an inside corner", {3, 0, -4}, {{1, 0, 0}, {0, 0, -1}}, {3, 0, -4}},
        {"along the open side of an inside corner", {0, 0, -4}, {{1, 0, 0}, {0, 0, -1}}, {0, 0, -4}},
        {"wedged in a narrow gap", {0, 0, 5}, {{0.8f, 0, -0.6f}, {-0.8f, 0, -0.6f}}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectNear(SlideAlong(c.velocity, c.normals), c.expected, 1e-4f);
    }
}

TEST(FollowerSteering, PullGrowsWithDistanceAndTermsAreWeighted)
{
    const struct
    {
        float distance;
        float pull;
    } pulls[] = {{0, 0}, {2, 0}, {3, 0}, {6.5f, 0.5f}, {10, 1}, {40, 1}};
    for (const auto& p : pulls)
    {
        SCOPED_TRACE(p.distance);
        ExpectNear(LeaderAttraction({0, 0, 0}, {p.distance, 7, 0}, 3.0f, 10.0f), {p.pull, 0, 0});
    }
    // Leader velocity (all three components), pull and push by their weights and the personal factor.
    ExpectNear(FollowerVelocity({2, 1, 0}, {0, 0, 1}, {1, 0, 0}, 0.5f, 1.0f, 5.0f, 1.2f), {1 + 6, 0.5f, 1});
    // The end crowd's weights: twice the leader's velocity when nobody is near.
    ExpectNear(FollowerVelocity({1, 0, 3}, {0, 0, 0}, {0, 0, 0}, 2.0f, 1.0f, 0.25f, 1.0f), {2, 0, 6});
}
