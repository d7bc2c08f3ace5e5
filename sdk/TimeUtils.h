#pragma once

#include <cstdint>

namespace ZendriCore
{

// The epoch clock, in whole milliseconds or seconds of UTC since 1970-01-01.
class TimeUtils
{
public:
    static constexpr int SECOND = 1000;
    static constexpr int MINUTE = 60000;
    static constexpr int HOUR = 3600000;
    static constexpr int DAY = 86400000;
    static constexpr int64_t MS_IN_DAYS = 86400000;

    static int64_t GetEpochTimeMills();
    static int64_t GetEpochTimeSeconds() { return GetEpochTimeMills() / 1000; }
};

} // namespace ZendriCore
