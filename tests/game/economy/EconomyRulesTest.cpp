#include "game/economy/EconomyRules.h"

#include <gtest/gtest.h>

#include <limits>

// The crowd-size rule agrees with the tuning at both ends of the upgrade range.
TEST(EconomyRules, CrowdSizeRunsFromTheInitialCrowdToTheLargestOne)
{
    EXPECT_EQ(economy::CrowdSize(1), economy::INITIAL_CROWD_SIZE);
    EXPECT_EQ(economy::CrowdSize(2) - economy::CrowdSize(1), economy::INCREMENT_CROWD_SIZE);
    EXPECT_EQ(economy::CrowdSize(economy::MaxCrowdLevel()), economy::MAX_CROWD_SIZE);
}

TEST(EconomyRules, OfflineEarningsCountWholeMinutesAndStayInRange)
{
    struct Case
    {
        int m_level, m_seconds, m_expected;
    };
    const Case cases[] = {
        {1, 59, 0},
        {1, 60, 3},
        {2, 119, 6},
        {4, 120 * 60, 4 * 120 * 3},
        {3, -600, 0}, // a clock that went back pays nothing
        {1'000'000, std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(economy::OfflineEarnings(c.m_level, c.m_seconds), c.m_expected)
            << "level " << c.m_level << ", " << c.m_seconds << " s";
}
