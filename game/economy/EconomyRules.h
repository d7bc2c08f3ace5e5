#pragma once

#include "game/economy/UpgradeCost.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// The economy's tuning and the rules built on it, free of any engine state so they can be checked
// on their own.
namespace economy
{

constexpr int INITIAL_CROWD_SIZE = 3;
constexpr int INCREMENT_CROWD_SIZE = 1;
constexpr int MAX_CROWD_SIZE = 50;
constexpr int INITIAL_TIME = 40;
constexpr int INCREMENT_TIME = 3;
constexpr int OFFLINE_EARNINGS_PER_MINUTE = 3;
constexpr int OFFLINE_EARNINGS_MAX_MINUTES = 120;
// The most money a wallet or a counter holds as read from the save (and the least, negated): far
// below the 64-bit limit, so sums of stored amounts and of the 32-bit credits of any run never
// reach it.
constexpr int64_t MAX_MONEY = 1'000'000'000'000'000;

// The resources of delivered value: towards the level's target, and since the money was last banked.
constexpr const char* RESOURCE_SHOP_PROGRESS = "game_bank";
constexpr const char* RESOURCE_CURRENT_SHOPPING = "current_shoppig";
// Saved as 1 once the tutorial is done.
constexpr const char* KEY_FTUE = "FTUE";

// Followers a crowd-upgrade level brings: level 1 is the initial crowd.
constexpr int CrowdSize(int crowdLevel)
{
    return crowdLevel + 2;
}
// The highest crowd-upgrade level: the crowd never grows past MAX_CROWD_SIZE followers.
constexpr int MaxCrowdLevel()
{
    return MAX_CROWD_SIZE - 2;
}
// Money earned per minute away at an earnings-upgrade level.
constexpr int64_t OfflineEarningsPerMinute(int earningsLevel)
{
    return int64_t{earningsLevel} * OFFLINE_EARNINGS_PER_MINUTE;
}
// Money earned while away for the given seconds: whole minutes only, never negative, capped at what
// an int holds.
constexpr int OfflineEarnings(int earningsLevel, int awaySeconds)
{
    const int64_t minutes = std::max(awaySeconds, 0) / 60;
    const int64_t amount = minutes * OfflineEarningsPerMinute(earningsLevel);
    return static_cast<int>(std::clamp<int64_t>(amount, 0, std::numeric_limits<int>::max()));
}

// Price of the next level when an upgrade stands at level, on its cost curve; past the 32-bit range
// it stops at its ends.
int UpgradePrice(const UpgradeCost& curve, int level);

} // namespace economy
