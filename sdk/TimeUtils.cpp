/*
 * Reads the system clock, so results can jump when that clock is adjusted.
 */
#include "sdk/TimeUtils.h"

#include <chrono>

namespace ZendriCore
{

int64_t TimeUtils::GetEpochTimeMills()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace ZendriCore
