/*
 * Checks the shop's rule functions as plain calls: each test passes numbers or small containers
 * and compares the returned value, with no engine, no scene and no state kept between tests. Rules
 * with several inputs run through a table of cases, the others through single expectations.
 * Several inputs sit exactly on a limit, so a comparison switched between strict and inclusive
 * there shows up as a failure.
 */
#include "game/shop/ShopRules.h"

#include <array>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace ShopRules;

TEST(ShopRules, NearestFreeGrabPointSkipsHeldPointsAndKeepsTheLowerIndexOnTies)
{
    struct Case
    {
        std::vector<GrabPoint> m_points;
        glm::vec3 m_hand;
        int m_expected;
    };
    const Case cases[] = {
        {{{{-1, 0, 0}, false}, {{1, 0, 0}, false}}, {0.9f, 0, 0}, 1},
        {{{{-1, 0, 0}, false}, {{1, 0, 0}, false}}, {0, 0, 0}, 0},   // a tie
        {{{{-1, 0, 0}, false}, {{1, 0, 0}, true}}, {0.9f, 0, 0}, 0}, // the nearer one is held
        {{{{-1, 0, 0}, true}, {{1, 0, 0}, true}}, {0, 0, 0}, -1},
        {{}, {0, 0, 0}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestFreeGrabPoint(c.m_points, c.m_hand), c.m_expected);
}

TEST(ShopRules, DeliveryGapShrinksWithTheCrowdAndIsUnboundedWithoutOne)
{
    // No people means no gap at all, not a gap of zero, so the result is dereferenced only for a
    // crowd of at least one. The values below fit 0.48 / people: 0.48 / 4 = 0.12.
    EXPECT_FALSE(MinTimeBetweenDeliveries(0).has_value());
    EXPECT_FLOAT_EQ(*MinTimeBetweenDeliveries(1), 0.48f);
    EXPECT_FLOAT_EQ(*MinTimeBetweenDeliveries(4), 0.12f);
    EXPECT_FLOAT_EQ(*MinTimeBetweenDeliveries(8), 0.06f);
    EXPECT_FALSE(DeliveryMayStart(1000.0, 0.0, 0));
    // Taken from the rule rather than written as 0.12: the double 0.12 is slightly larger than the
    // float 0.12f, so the sum would lie past the limit instead of on it.
    const double gap = static_cast<double>(*MinTimeBetweenDeliveries(4));
    EXPECT_FALSE(DeliveryMayStart(10.0 + gap, 10.0, 4)); // the gap must be exceeded, not met
    EXPECT_TRUE(DeliveryMayStart(10.0 + gap + 1e-6, 10.0, 4));
}

TEST(ShopRules, ExtendedZoneNeedsMoreThanFourPeople)
{
    EXPECT_FALSE(ExtendedZoneForwards(0));
    EXPECT_FALSE(ExtendedZoneForwards(4));
    EXPECT_TRUE(ExtendedZoneForwards(5));
}

TEST(ShopRules, FlightShrinksOnlyItemsLargerThanTheBin)
{
    EXPECT_FLOAT_EQ(BinTargetScale(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(BinTargetScale(0.9f), 1.0f);
    EXPECT_FLOAT_EQ(BinTargetScale(1.8f), 0.5f);
    // Full size before the shrink, the target after it, halfway in its middle.
    EXPECT_FLOAT_EQ(FlightScaleFactor(0.1f, 0.2f, 0.6f, 0.5f), 1.0f);
    // (0.4 - 0.2) / (0.6 - 0.2) = 0.5 of the shrink is done, so the factor is halfway from 1 to
    // 0.5.
    EXPECT_FLOAT_EQ(FlightScaleFactor(0.4f, 0.2f, 0.6f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(FlightScaleFactor(0.9f, 0.2f, 0.6f, 0.5f), 0.5f);
}

TEST(ShopRules, FlightHeightComesFromTheCurveAloneAndProgressIsNotClamped)
{
    // Interpolating the heights 3 and 7 would give y = 5 at half progress, which the expected 4.5
    // tells apart.
    const glm::vec3 p = FlightPosition({0, 3, 0}, {10, 7, 20}, 0.5f, 0.25f, 10.0f);
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 4.5f); // 0.25 × 10 × 1.8, whatever the heights of start and bin
    EXPECT_FLOAT_EQ(p.z, 10.0f);
    EXPECT_FLOAT_EQ(FlightPosition({0, 0, 0}, {10, 0, 0}, 1.1f, 0, 10).x, 11.0f);
}

TEST(ShopRules, BigDeliveriesStartAtAThousand)
{
    EXPECT_FALSE(IsBigDelivery(999));
    EXPECT_TRUE(IsBigDelivery(1000));
}

TEST(ShopRules, TutorialEndsOnTheFifteenthLandingOnlyWhileNotDone)
{
    EXPECT_FALSE(EndsTutorial(14, false, 15));
    EXPECT_TRUE(EndsTutorial(15, false, 15));
    // The count must equal the limit, so a later landing does not end the tutorial again.
    EXPECT_FALSE(EndsTutorial(16, false, 15));
    EXPECT_FALSE(EndsTutorial(15, true, 15));
}

// What a level's progress tells: the amount still missing, a near miss from 85 % of the target (a
// sum too large to multiply by 100 included), and the bar's share, which never leaves 0..1.
TEST(ShopRules, ProgressToldAsAmountToGoNearMissAndBarShare)
{
    struct Case
    {
        int64_t m_progress, m_target, m_toGo;
        bool m_nearMiss;
        float m_share;
    };
    const int64_t huge = INT64_MAX / 10;
    // 85 % of 2625 is 2231.25, so 2231 is no near miss and 2232 is the first; reaching the target
    // ends it. The amount to go stops at 0 beyond the target but grows with negative progress:
    // 2625 + 5 = 2630. A target of 0 gives a share of 0.
    for (const Case& c :
         {Case{1860, 2625, 765, false, 1860.0f / 2625.0f}, Case{2231, 2625, 394, false, 2231.0f / 2625.0f},
          Case{2232, 2625, 393, true, 2232.0f / 2625.0f}, Case{2624, 2625, 1, true, 2624.0f / 2625.0f},
          Case{2625, 2625, 0, false, 1.0f}, Case{4000, 2625, 0, false, 1.0f},
          Case{0, 2625, 2625, false, 0.0f}, Case{-5, 2625, 2630, false, 0.0f}, Case{0, 0, 0, false, 0.0f},
          Case{huge - 1, huge, 1, true, 1.0f}})
    {
        SCOPED_TRACE(std::to_string(c.m_progress) + " of " + std::to_string(c.m_target));
        EXPECT_EQ(AmountToGo(c.m_progress, c.m_target), c.m_toGo);
        EXPECT_EQ(IsNearMiss(c.m_progress, c.m_target), c.m_nearMiss);
        EXPECT_FLOAT_EQ(BarShare(c.m_progress, c.m_target), c.m_share);
    }
}

TEST(ShopRules, DoorTimerAdvancesByFrameAndStopsAtOne)
{
    EXPECT_FLOAT_EQ(NextDoorTimer(0.0f, 0.25f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(NextDoorTimer(0.5f, 0.25f, 0.5f), 1.0f);
    EXPECT_FLOAT_EQ(NextDoorTimer(0.0f, 2.0f, 0.5f), 1.0f); // a frame longer than the whole opening
    EXPECT_FLOAT_EQ(DoorSlide(0.5f, 2.0f), 1.0f);
}

TEST(ShopRules, AbandoningNeedsAllThreeThresholdsStrictlyPassed)
{
    struct Case
    {
        float m_heldFor, m_targetSpeed, m_itemSpeed;
        bool m_expected;
    };
    // The first row passes every limit: held for more than 10, target speed above 4, item speed
    // below 0.2. Each of the next three moves one value onto its limit and keeps the other two, so
    // each comparison is tested on its own.
    const Case cases[] = {
        {10.1f, 4.1f, 0.1f, true},  {10.0f, 4.1f, 0.1f, false}, {10.1f, 4.0f, 0.1f, false},
        {10.1f, 4.1f, 0.2f, false}, {30.0f, 0.0f, 0.0f, false}, // a pawn told to stand keeps its item
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShouldAbandon(c.m_heldFor, c.m_targetSpeed, c.m_itemSpeed), c.m_expected)
            << c.m_heldFor << " " << c.m_targetSpeed << " " << c.m_itemSpeed;
}

TEST(ShopRules, HandForItemTakesTheLowestFreeHandAndRefusesRepeatsAndASecondPelvisItem)
{
    struct Case
    {
        // The item in each hand, 0 for an empty one; m_pelvis runs parallel to it.
        std::array<int, 2> m_held;
        std::array<bool, 2> m_pelvis;
        int m_item;
        bool m_itemPelvis;
        int m_expected;
    };
    // A result of -1 does not mean that both hands are full: a repeated item and a second pelvis
    // item are refused although hand 1 is free.
    const Case cases[] = {
        {{0, 0}, {false, false}, 7, false, 0},
        {{3, 0}, {false, false}, 7, false, 1},  // hand 0 holds another item: hand 1 takes this one
        {{7, 0}, {false, false}, 7, false, -1}, // held already
        {{3, 5}, {false, false}, 7, false, -1}, // no free hand
        {{3, 0}, {true, false}, 7, true, -1},   // a second pelvis item
        {{3, 0}, {true, false}, 7, false, 1},   // an ordinary item beside a pelvis one
        {{0, 3}, {false, false}, 7, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandForItem(c.m_held, c.m_pelvis, c.m_item, c.m_itemPelvis), c.m_expected);
}
