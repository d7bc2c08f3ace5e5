#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <span>

// The shop's rules that need no engine: grab points, delivery spacing, the flight into the bin, the
// bin's pulse, the tutorial's end, the doors and when a pawn gives up a stuck item.
namespace ShopRules
{

// A grab point as the chooser sees it: its anchor in world space and whether a body already holds it.
struct GrabPoint
{
    glm::vec3 m_worldAnchor{0.0f};
    bool m_held = false;
};
// The free point nearest to the hand (squared distance, strictly nearer wins, so ties keep the lower
// index); -1 when every point is held.
int NearestFreeGrabPoint(std::span<const GrabPoint> points, const glm::vec3& handPos);

// Seconds that must pass between two delivery flights with flockSize pawns registered; without a
// single pawn there is no finite gap and nothing is delivered.
std::optional<float> MinTimeBetweenDeliveries(int flockSize);
// Whether a waiting item may start its flight now (the gap must be strictly exceeded).
bool DeliveryMayStart(double now, double timeOfLastDelivery, int flockSize);

// Whether an extended zone forwards items with this many people standing in the delivery zone.
bool ExtendedZoneForwards(int peopleInDeliveryZone);

// Scale factor an item of this bounds diagonal shrinks to so that it fits the bin.
float BinTargetScale(float size);
// World position along the flight: horizontal progress from the xz curve, absolute height from the y
// curve alone.
glm::vec3 FlightPosition(const glm::vec3& origin, const glm::vec3& destination, float xzProgress,
                         float heightFactor, float trajectoryHeight);
// Scale factor at normalised flight time t, shrinking between the two times to targetScale.
float FlightScaleFactor(float t, float shrinkStart, float shrinkEnd, float targetScale);

// Items worth this much or more make the big pulse and the extra effect.
constexpr int BIG_ITEM_VALUE = 1000;
bool IsBigDelivery(int value);
// The tutorial ends on exactly this landing while it has not been completed before.
bool EndsTutorial(int deliveryCount, bool tutorialDone, int requiredDeliveries);

// The tally's floating price labels take turns between two lanes either side of their container,
// and each plays fast enough that the next label of its lane starts clear below it, however quick
// the tally: a label rises TALLY_LABEL_RISE canvas units over its animation at speed 1.
constexpr float TALLY_LABEL_LANE_OFFSET = 210.0f;
constexpr float TALLY_LABEL_RISE = 260.0f;
constexpr float TALLY_LABEL_GAP = 150.0f; // least rise between two labels of one lane
// Horizontal place of the label shown index-th (from 0), canvas units from the container.
float TallyLabelLane(int index);
// Playback speed of the labels' animation when the tally shows an item every timePerItem seconds:
// 1, or faster when the labels come quicker than they rise out of each other's way.
float TallyLabelSpeed(float timePerItem);

// How far each door stands from its start after the opening's curve gave `fraction`.
float DoorSlide(float fraction, float openingDistance);
// Next normalised opening time after a frame of dt seconds.
float NextDoorTimer(float timer, float dt, float duration);

// A pawn drops an item held this long, while told to run at this average speed, when the item itself
// barely moved: every comparison strict.
constexpr float ABANDON_PICKUP_START_TIME = 10.0f;
constexpr float ABANDON_PICKUP_MIN_AVERAGE_TARGET_SPEED = 4.0f;
constexpr float ABANDON_PICKUP_MAX_AVERAGE_PICKUP_SPEED = 0.2f;
// Both averages are taken over this many seconds.
constexpr float ABANDON_PICKUP_AVERAGING_TIME = 5.0f;
bool ShouldAbandon(float heldFor, float averageTargetSpeed, float averageItemSpeed);

// Which hand of a pawn takes a touched item. heldItems[i] is the item in hand i (0 for none),
// heldPelvis[i] whether it is carried at the pelvis. -1: nothing is taken (the item is held already,
// a second pelvis item, or no free hand).
int HandForItem(std::span<const int> heldItems, std::span<const bool> heldPelvis, int item, bool itemPelvis);

} // namespace ShopRules
