#pragma once

#include <cstdint>
#include <string>

namespace ZendriGameplay
{

// Whole amounts grouped by thousands with "," and a leading "-" when negative: 1234567 is
// "1,234,567". The one place every money label formats its number.
std::string FormatGrouped(int64_t value);

// One step of a counter showing `shown` toward `target`: 1/divisor of the gap, truncated, and at
// least 1 so the count always lands exactly on the target. A divisor below 1 counts by ones.
int64_t StepToward(int64_t shown, int64_t target, int64_t divisor);

} // namespace ZendriGameplay
