#include "game/bot/BotRules.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

namespace
{
bool ClockIsLow(const BotSituation& situation)
{
    // Once on the way, the margin doubles: a leader faster than the assumed pace would otherwise
    // turn back for goods at every step nearer the truck, and deliver nothing.
    const float margin = situation.m_headingToTruck ? 2.0f * BOT_CLOCK_MARGIN : BOT_CLOCK_MARGIN;
    return situation.m_secondsLeft && *situation.m_secondsLeft <= situation.m_secondsToTruck + margin;
}

bool TruckIsDue(const BotSituation& situation)
{
    if (situation.m_carriers <= 0)
        return false;
    return static_cast<float>(situation.m_carriers) >
               BOT_CARRYING_SHARE * static_cast<float>(situation.m_crowd) ||
           ClockIsLow(situation) || !situation.m_itemWanted;
}
} // namespace

BotGoal ChooseBotGoal(const BotSituation& situation)
{
    // Goods that cannot reach the truck on their own are worth nothing waiting there, and they are
    // the nearest to be had when nobody else carries.
    const int carriersWithUs = situation.m_carriers - situation.m_carriersBehind;
    if (situation.m_carriersBehind > 0 && carriersWithUs <= 0)
        return BotGoal::REGROUP;
    if (!TruckIsDue(situation))
        return situation.m_itemWanted ? BotGoal::ITEM : BotGoal::WAIT;
    // Late, what is at hand is delivered first.
    if (!ClockIsLow(situation) &&
        ((situation.m_carriersBehind > 0 && situation.m_carriersBehind >= carriersWithUs) ||
         2 * situation.m_behind > situation.m_crowd))
        return BotGoal::REGROUP;
    return BotGoal::TRUCK;
}

bool BotLeftBehind(bool wasBehind, float distanceToLeader, float secondsHeld)
{
    if (wasBehind)
        return distanceToLeader > BOT_BACK_WITH_US;
    return distanceToLeader > BOT_LEFT_BEHIND && secondsHeld >= BOT_BEHIND_PATIENCE;
}

int ChooseBotStraggler(const std::vector<BotStraggler>& stragglers, const std::vector<float>& pathCosts,
                       int current)
{
    const size_t count = std::min(stragglers.size(), pathCosts.size());
    auto walkPerPerson = [&](size_t i)
    {
        float weight = 0.0f;
        for (size_t j = 0; j < stragglers.size(); ++j)
        {
            const glm::vec2 d(stragglers[j].m_position.x - stragglers[i].m_position.x,
                              stragglers[j].m_position.z - stragglers[i].m_position.z);
            if (glm::length(d) <= BOT_GROUP_RADIUS)
                weight += stragglers[j].m_carrying ? 2.0f : 1.0f;
        }
        return (pathCosts[i] + BOT_WALK_AT_HAND) / weight;
    };
    int best = -1;
    for (size_t i = 0; i < count; ++i)
        if (std::isfinite(pathCosts[i]) &&
            (best < 0 || walkPerPerson(i) < walkPerPerson(static_cast<size_t>(best))))
            best = static_cast<int>(i);
    const size_t c = static_cast<size_t>(current);
    if (best >= 0 && current >= 0 && c < count && std::isfinite(pathCosts[c]) &&
        walkPerPerson(static_cast<size_t>(best)) > BOT_SWITCH_GAIN * walkPerPerson(c))
        return current;
    return best;
}

bool BotWantsItem(const BotItem& item, int crowd)
{
    if (!item.m_big)
        return item.m_holders == 0;
    return item.m_holders < item.m_holdPoints && crowd >= BOT_PEOPLE_PER_BIG_HOLD * item.m_holdPoints;
}

int ChooseBotItem(const std::vector<BotItem>& items, const std::vector<float>& pathCosts, int crowd,
                  int current)
{
    // Hands are what a trip is short of, so an item is worth its value over the walk to it.
    auto walkPerValue = [&](size_t i)
    { return (pathCosts[i] + BOT_WALK_AT_HAND) / static_cast<float>(std::max(items[i].m_value, 1)); };
    auto wanted = [&](size_t i) { return std::isfinite(pathCosts[i]) && BotWantsItem(items[i], crowd); };
    int best = -1;
    for (size_t i = 0; i < items.size() && i < pathCosts.size(); ++i)
    {
        if (!wanted(i))
            continue;
        const size_t b = static_cast<size_t>(best);
        if (best < 0 || walkPerValue(i) < walkPerValue(b) ||
            (walkPerValue(i) == walkPerValue(b) && items[i].m_value > items[b].m_value))
            best = static_cast<int>(i);
    }
    // The item already gone for is kept unless another is clearly better: a crowd turned this way and
    // that on every look gets nowhere.
    const size_t c = static_cast<size_t>(current);
    if (best >= 0 && current >= 0 && c < items.size() && c < pathCosts.size() && wanted(c) &&
        walkPerValue(static_cast<size_t>(best)) > BOT_SWITCH_GAIN * walkPerValue(c))
        return current;
    return best;
}

glm::vec2 StickTowards(const glm::vec3& groundDirection, float yawDegrees)
{
    const glm::vec2 w(groundDirection.x, groundDirection.z);
    const float length = glm::length(w);
    if (!(length > 1e-6f))
        return glm::vec2(0.0f);
    // The joypad's turn is a rotation, so its inverse is its transpose.
    const float yaw = glm::radians(yawDegrees);
    const float c = std::cos(yaw), s = std::sin(yaw);
    return glm::vec2(c * w.x - s * w.y, s * w.x + c * w.y) / length;
}
