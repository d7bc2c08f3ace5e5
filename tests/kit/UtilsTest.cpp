/*
 * Checks the numeric helpers against tables of inputs and results worked out by hand: angle
 * unwinding, curve lookup, ordinal suffixes, range mapping, vector limits and interpolation. The
 * shuffle is random, so its test checks a property that holds for every outcome instead of one
 * fixed order. That property is counted by a small helper which follows the shuffled values as
 * positions.
 */
#include "kit/Utils.h"
#include "TestEngine.h"
#include "kit/MathHelper.h"
#include "kit/UtilHelper.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <numeric>
#include <thread>

using ZendriGameplay::MathHelper;
using ZendriGameplay::UtilHelper;
using ZendriGameplay::Utils;

TEST(Utils, UnwindAngleStepsByWholeTurnsAndKeepsBothEnds)
{
    // 540 - 360 = 180 and -540 + 360 = -180: both ends are valid results and neither is turned
    // into the other. 181 is just past the end and becomes 181 - 360 = -179.
    const std::pair<float, float> cases[] = {{540.0f, 180.0f},   {-190.0f, 170.0f},  {180.0f, 180.0f},
                                             {-180.0f, -180.0f}, {-540.0f, -180.0f}, {725.0f, 5.0f},
                                             {-30.0f, -30.0f},   {181.0f, -179.0f}};
    for (auto [in, expected] : cases)
        EXPECT_FLOAT_EQ(Utils::UnwindAngle(in), expected) << "angle " << in;
}

// Angles far out (where a step of 360 no longer changes the float) come back at once, exactly
// reduced; an angle without a direction stays one.
TEST(Utils, UnwindAngleReturnsAtOnceForEveryInput)
{
    // 1e10 leaves 280 after whole turns, and 280 - 360 = -80. Neighbouring floats are 1024 apart
    // there, so subtracting 360 would change nothing and a loop doing so would not end. 36000088
    // is 100000 turns plus 88.
    const std::pair<float, float> cases[] = {{1e10f, -80.0f}, {-1e10f, 80.0f}, {36000088.0f, 88.0f}};
    for (auto [in, expected] : cases)
        EXPECT_FLOAT_EQ(Utils::UnwindAngle(in), expected) << "angle " << in;
    // Only the range is checked here, not the exact remainder.
    const float largest = Utils::UnwindAngle(std::numeric_limits<float>::max());
    EXPECT_TRUE(largest >= -180.0f && largest <= 180.0f) << largest;
    for (float odd : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()})
        EXPECT_TRUE(std::isnan(Utils::UnwindAngle(odd))) << "angle " << odd;
}

TEST(Utils, EvaluateLerpCurveInterpolatesInsideTheKeysAndIsZeroOutside)
{
    const std::vector<float> keys = {0.0f, 10.0f, 20.0f};
    const std::vector<float> values = {0.0f, 100.0f, 40.0f};
    // A segment includes its first key but not its last. 15 lies halfway between 10 and 20, so it
    // gives 100 + 0.5 * (40 - 100) = 70, while 20 gives 0 although the last value is 40.
    const std::pair<float, float> cases[] = {
        {5.0f, 50.0f},  {0.0f, 0.0f},  {10.0f, 100.0f}, // a key starts its own segment
        {15.0f, 70.0f}, {-0.1f, 0.0f}, {20.0f, 0.0f},   // at the last key and beyond: 0
        {25.0f, 0.0f}};
    for (auto [in, expected] : cases)
        EXPECT_FLOAT_EQ(Utils::EvaluateLerpCurve(keys, values, in), expected) << "key " << in;
    EXPECT_FLOAT_EQ(Utils::EvaluateLerpCurve({0.0f, 10.0f}, {0.0f, 100.0f}, 5.0f), 50.0f);
    EXPECT_FLOAT_EQ(Utils::EvaluateLerpCurve({0.0f, 10.0f}, {0.0f, 100.0f}, 10.0f), 0.0f);
    EXPECT_FLOAT_EQ(Utils::EvaluateLerpCurve({}, {}, 0.0f), 0.0f);
}

TEST(Utils, OrdinalNumberSuffixes)
{
    const std::pair<int, const char*> cases[] = {
        {0, "0th"},   {1, "1st"},     {2, "2nd"},     {3, "3rd"},    {4, "4th"},   {11, "11th"},
        {12, "12th"}, {13, "13th"},   {19, "19th"},   {20, "20th"},  {21, "21st"}, {22, "22nd"},
        {23, "23rd"}, {101, "101st"}, {111, "111st"}, {113, "113rd"}};
    for (auto [n, expected] : cases)
        EXPECT_EQ(Utils::OrdinalNumber(n), expected);
}

TEST(Utils, KeyInterpolateClampsTheKeyToItsRange)
{
    EXPECT_FLOAT_EQ(Utils::KeyInterpolate(15.0f, 0.0f, 10.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(Utils::KeyInterpolate(-5.0f, 0.0f, 10.0f, 2.0f, 4.0f), 2.0f);
    // 7.5 is a quarter of the way from 5 to 15, so the result is 2 + 0.25 * 4 = 3. With the output
    // ends swapped it falls instead: 6 - 0.25 * 4 = 5.
    EXPECT_FLOAT_EQ(Utils::KeyInterpolate(7.5f, 5.0f, 15.0f, 2.0f, 6.0f), 3.0f);
    EXPECT_FLOAT_EQ(Utils::KeyInterpolate(7.5f, 5.0f, 15.0f, 6.0f, 2.0f), 5.0f);
}

TEST(Utils, LimitMagnitudeShortensOnlyLongerVectorsAndLerpExtrapolates)
{
    // The vector is 5 long, so a limit of 2.5 halves each part. The limit of 6 further down is not
    // reached, and the vector must come back exactly as it was.
    const glm::vec3 limited = Utils::LimitMagnitude({3.0f, 0.0f, 4.0f}, 2.5f);
    EXPECT_FLOAT_EQ(limited.x, 1.5f);
    EXPECT_FLOAT_EQ(limited.z, 2.0f);
    EXPECT_EQ(Utils::LimitMagnitude({3.0f, 0.0f, 4.0f}, 6.0f), glm::vec3(3.0f, 0.0f, 4.0f));

    EXPECT_EQ(Utils::Lerp({0, 0, 0}, {2, 4, -2}, 0.5f), glm::vec3(1, 2, -1));
    // The factor is not clamped: 1.5 goes half the distance beyond the end, and -1 goes a full
    // distance back before the start.
    EXPECT_EQ(Utils::Lerp({0, 0, 0}, {2, 4, -2}, 1.5f), glm::vec3(3, 6, -3));
    EXPECT_EQ(Utils::Lerp({1, 1, 1}, {2, 2, 2}, -1.0f), glm::vec3(0, 0, 0));
}

TEST(MathHelper, MapsRangesWithAndWithoutClamping)
{
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(15.0f, 0.0f, 10.0f, 100.0f, 200.0f), 250.0f);
    // -2 is halfway from -4 to 0, so a range that starts below zero is measured from its own
    // start.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatUnclamped(-2.0f, -4.0f, 0.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(15.0f, 0.0f, 10.0f, 100.0f, 200.0f), 200.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 100.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(5.0f, 0.0f, 10.0f, 100.0f, 200.0f), 150.0f);
    // A falling output range clamps to the same two ends.
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(2.0f, 0.0f, 10.0f, 1.0f, 0.0f), 0.8f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(15.0f, 0.0f, 10.0f, 1.0f, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(MathHelper::MapFloatClamped(-5.0f, 0.0f, 10.0f, 1.0f, 0.0f), 1.0f);
}

namespace
{
// The number of cycles of the permutation that took position i to where value i now is.
int CycleCount(const std::vector<int>& shuffled)
{
    std::vector<bool> seen(shuffled.size(), false);
    int cycles = 0;
    // Each position not yet seen opens a new cycle, which is followed until it returns to a seen
    // position. {1, 2, 0} goes 0, 1, 2 and back, one cycle; {1, 0, 2} has two, as 2 stays in
    // place. The values must be exactly 0 to size - 1, since they are used as indices.
    for (size_t start = 0; start < shuffled.size(); ++start)
    {
        if (seen[start])
            continue;
        ++cycles;
        for (size_t i = start; !seen[i]; i = static_cast<size_t>(shuffled[i]))
            seen[i] = true;
    }
    return cycles;
}
} // namespace

TEST(UtilHelper, ShuffleMakesOneCycleThroughAllPositions)
{
    TestEngine e;
    for (int round = 0; round < 20; ++round)
    {
        std::vector<std::string> two = {"a", "b"};
        UtilHelper::Shuffle(two);
        // Two elements have only one such order, the swap, so the result is fixed despite the
        // random choice.
        EXPECT_EQ(two, (std::vector<std::string>{"b", "a"}));

        std::vector<int> three = {0, 1, 2};
        UtilHelper::Shuffle(three);
        // Three elements have just these two orders in which a single cycle runs through all
        // places. In both, no element keeps its place.
        EXPECT_TRUE(three == (std::vector<int>{1, 2, 0}) || three == (std::vector<int>{2, 0, 1}))
            << three[0] << three[1] << three[2];

        std::vector<int> identity(50);
        std::iota(identity.begin(), identity.end(), 0);
        std::vector<int> many = identity;
        UtilHelper::Shuffle(many);
        // Checked first and fatally, because CycleCount would index outside its vector if a value
        // were out of range.
        ASSERT_TRUE(std::is_permutation(many.begin(), many.end(), identity.begin()));
        EXPECT_EQ(CycleCount(many), 1);
        // The seed is the clock's millisecond: let it move on so the rounds see different orders.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}
