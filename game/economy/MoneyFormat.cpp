#include "game/economy/MoneyFormat.h"

#include <algorithm>

namespace ZendriGameplay
{

std::string FormatGrouped(int64_t value)
{
    // The magnitude as unsigned, so the most negative amount has one too.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string reversed;
    int digits = 0;
    do
    {
        if (digits > 0 && digits % 3 == 0)
            reversed.push_back(',');
        reversed.push_back(static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
        ++digits;
    } while (magnitude != 0);
    if (value < 0)
        reversed.push_back('-');
    std::reverse(reversed.begin(), reversed.end());
    return reversed;
}

int64_t StepToward(int64_t shown, int64_t target, int64_t divisor)
{
    if (shown == target)
        return shown;
    // The gap between two 64-bit amounts can exceed the 64-bit range.
    const __int128 gap = static_cast<__int128>(target) - shown;
    __int128 step = divisor > 0 ? gap / divisor : 0;
    if (step == 0)
        step = gap > 0 ? 1 : -1;
    return static_cast<int64_t>(shown + step); // lies between shown and target
}

} // namespace ZendriGameplay
