#include "game/economy/EconomyRules.h"

#include <cmath>

namespace economy
{

namespace
{
// Truncates toward zero; values past the 32-bit range stop at its ends.
int ToIntSaturated(float value)
{
    constexpr float LIMIT = 2147483648.0f; // 2^31, exact in a float
    if (value >= LIMIT || std::isnan(value))
        return std::numeric_limits<int>::max();
    if (value < -LIMIT)
        return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}
} // namespace

int UpgradePrice(const UpgradeCost& curve, int level)
{
    if (level < 2)
        return curve.startValue;
    // Single precision with the fraction carried over, so prices match the tuned curves exactly.
    float cost = static_cast<float>(curve.startValue);
    for (int i = 1; i < level; ++i)
    {
        if (i >= curve.startLevelExp)
            cost = cost * curve.expRate;
        cost = cost + static_cast<float>(curve.startIncrement);
    }
    return ToIntSaturated(cost);
}

} // namespace economy
