#include "game/bot/BotRules.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

BotGoal ChooseBotGoal(const BotSituation& situation)
{
    if (situation.m_carriers > 0)
    {
        if (static_cast<float>(situation.m_carriers) >
            BOT_CARRYING_SHARE * static_cast<float>(situation.m_crowd))
            return BotGoal::TRUCK;
        if (situation.m_secondsLeft &&
            *situation.m_secondsLeft <= situation.m_secondsToTruck + BOT_CLOCK_MARGIN)
            return BotGoal::TRUCK;
        if (!situation.m_itemWanted)
            return BotGoal::TRUCK;
    }
    return situation.m_itemWanted ? BotGoal::ITEM : BotGoal::WAIT;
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
