/*
 * Pure decisions and arithmetic for the shop: which grab point or hand takes an item, when a
 * delivery may start, how an item moves and shrinks in flight, and how tally, bar and doors
 * advance. The functions keep no state between calls, so callers own the clocks, counters and
 * timers and pass them in. Inputs that would divide by zero, such as an empty flock or a zero
 * target, get a fixed answer instead.
 */
#include "game/shop/ShopRules.h"

#include <algorithm>
#include <cfloat>

namespace ShopRules
{

namespace
{
constexpr float MIN_TIME_BETWEEN_DELIVERIES = 0.12f;
constexpr float MAX_SIZE_FOR_BIN = 0.9f;
constexpr int EXTENDED_ZONE_MIN_PEOPLE = 4; // more than this many must stand in the zone
} // namespace

int NearestFreeGrabPoint(std::span<const GrabPoint> points, const glm::vec3& handPos)
{
    // Squared distances order the points just as true distances would, so no square root is taken.
    float best = FLT_MAX;
    int result = -1;
    for (size_t i = 0; i < points.size(); ++i)
    {
        if (points[i].m_held)
            continue;
        const glm::vec3 d = points[i].m_worldAnchor - handPos;
        const float distance = glm::dot(d, d);
        if (distance < best)
        {
            best = distance;
            result = static_cast<int>(i);
        }
    }
    return result;
}

std::optional<float> MinTimeBetweenDeliveries(int flockSize)
{
    if (flockSize <= 0)
        return std::nullopt;
    // The gap shrinks as the flock grows: 1 pawn gives 0.48 s, 4 give 0.12 s and 8 give 0.06 s.
    return MIN_TIME_BETWEEN_DELIVERIES * 4.0f / static_cast<float>(flockSize);
}

bool DeliveryMayStart(double now, double timeOfLastDelivery, int flockSize)
{
    const std::optional<float> gap = MinTimeBetweenDeliveries(flockSize);
    return gap && now - timeOfLastDelivery > static_cast<double>(*gap);
}

float TallyLabelLane(int index)
{
    return index % 2 == 0 ? -TALLY_LABEL_LANE_OFFSET : TALLY_LABEL_LANE_OFFSET;
}

float TallyLabelSpeed(float timePerItem)
{
    // Two labels of one lane start two items apart.
    const float apart = 2.0f * timePerItem;
    if (apart <= 0.0f)
        return 1.0f;
    // With 0.1 s per item, labels of one lane start 0.2 s apart and rise 52 units in that time, so
    // the speed becomes 150 / 52, about 2.9. At 0.5 s they already rise 260, and the speed stays
    // 1.
    return std::max(1.0f, TALLY_LABEL_GAP / (TALLY_LABEL_RISE * apart));
}

bool ExtendedZoneForwards(int peopleInDeliveryZone)
{
    return peopleInDeliveryZone > EXTENDED_ZONE_MIN_PEOPLE;
}

float BinTargetScale(float size)
{
    // A diagonal of 1.8 gives 0.5; items that already fit are never enlarged.
    return size > MAX_SIZE_FOR_BIN ? MAX_SIZE_FOR_BIN / size : 1.0f;
}

glm::vec3 FlightPosition(const glm::vec3& origin, const glm::vec3& destination, float xzProgress,
                         float heightFactor, float trajectoryHeight)
{
    const glm::vec3 q = origin + (destination - origin) * xzProgress;
    return {q.x, heightFactor * trajectoryHeight * 1.8f, q.z};
}

float FlightScaleFactor(float t, float shrinkStart, float shrinkEnd, float targetScale)
{
    const float span = shrinkEnd - shrinkStart;
    // A zero-length shrink is a step at its time rather than a division by zero.
    const float s =
        span > 0.0f ? std::clamp((t - shrinkStart) / span, 0.0f, 1.0f) : (t >= shrinkEnd ? 1.0f : 0.0f);
    // Shrinking from 0.3 to 0.9 towards 0.5, t = 0.6 is halfway, giving 0.75.
    return 1.0f + (targetScale - 1.0f) * s;
}

bool IsBigDelivery(int value)
{
    return value >= BIG_ITEM_VALUE;
}

bool EndsTutorial(int deliveryCount, bool tutorialDone, int requiredDeliveries)
{
    return deliveryCount == requiredDeliveries && !tutorialDone;
}

int64_t AmountToGo(int64_t progress, int64_t target)
{
    return progress >= target ? 0 : target - progress;
}

bool IsNearMiss(int64_t progress, int64_t target)
{
    // Compared as progress / target >= percent / 100 without the overflow of multiplying a large sum.
    if (target <= 0 || progress >= target || progress <= 0)
        return false;
    return static_cast<double>(progress) * 100.0 >= static_cast<double>(target) * NEAR_MISS_PERCENT;
}

float BarShare(int64_t value, int64_t target)
{
    if (target <= 0)
        return 0.0f;
    // Both values become floats before dividing, since integer division would drop the fraction.
    return std::clamp(static_cast<float>(value) / static_cast<float>(target), 0.0f, 1.0f);
}

float DoorSlide(float fraction, float openingDistance)
{
    return fraction * openingDistance;
}

float NextDoorTimer(float timer, float dt, float duration)
{
    if (duration <= 0.0f)
        return 1.0f;
    // The timer is a share of the opening, not seconds: a 0.5 s frame of a 2 s opening adds 0.25.
    return std::min(1.0f, timer + dt / duration);
}

bool ShouldAbandon(float heldFor, float averageTargetSpeed, float averageItemSpeed)
{
    return heldFor > ABANDON_PICKUP_START_TIME &&
           averageTargetSpeed > ABANDON_PICKUP_MIN_AVERAGE_TARGET_SPEED &&
           averageItemSpeed < ABANDON_PICKUP_MAX_AVERAGE_PICKUP_SPEED;
}

int HandForItem(std::span<const int> heldItems, std::span<const bool> heldPelvis, int item, bool itemPelvis)
{
    int freeHand = -1;
    for (size_t i = 0; i < heldItems.size(); ++i)
    {
        if (heldItems[i] == 0)
        {
            if (freeHand < 0)
                freeHand = static_cast<int>(i);
            // The search goes on after a free hand is found, because a later hand may still forbid
            // the pick-up: with hands {0, 7}, item 7 gives -1.
            continue;
        }
        if (heldItems[i] == item)
            return -1;
        if (itemPelvis && i < heldPelvis.size() && heldPelvis[i])
            return -1;
    }
    return freeHand;
}

} // namespace ShopRules
