#pragma once

#include <glm/glm.hpp>
#include <optional>
#include <vector>

// The bot's decisions, as plain rules over what it sees.

// An item as the bot sees it.
struct BotItem
{
    glm::vec3 m_position{0.0f};
    int m_value = 0;
    bool m_big = false;   // carried at the pelvis by several people
    int m_holders = 0;    // grab points held now
    int m_holdPoints = 1; // grab points it has
};

enum class BotGoal
{
    ITEM,    // fetch the chosen item
    TRUCK,   // bring what the crowd carries to the truck
    REGROUP, // go back for people left behind and lead them round what holds them
    WAIT,    // nothing worth doing: let go of the pointer
};

struct BotSituation
{
    int m_crowd = 0;                    // people in the crowd, the leader included
    int m_carriers = 0;                 // people holding an item
    std::optional<float> m_secondsLeft; // absent while the level has no clock
    float m_secondsToTruck = 0.0f;      // walk from here to the truck at the crowd's pace
    bool m_itemWanted = false;          // some reachable item is worth fetching
    int m_behind = 0;                   // followers left behind (BotLeftBehind) that a path leads to
    int m_carriersBehind = 0;           // of them, those holding an item
    bool m_headingToTruck = false;      // the truck was the goal at the last look
};

// Share of the crowd that must carry before it heads for the truck.
constexpr float BOT_CARRYING_SHARE = 0.5f;
// Seconds kept in hand on the way to the truck when the clock runs low (twice that once on the way).
constexpr float BOT_CLOCK_MARGIN = 4.0f;
// People per grab point a crowd needs before the bot goes for a big item.
constexpr int BOT_PEOPLE_PER_BIG_HOLD = 2;

// To the truck when more than half of the crowd carries, when the clock would otherwise run out with
// goods in hand, or when nothing is left to fetch but something is carried; else to an item. But back
// for those left behind when all the carriers are, and rather than to the truck when at least as
// many carriers are behind as with the leader, or most of the crowd is, unless the clock runs low.
BotGoal ChooseBotGoal(const BotSituation& situation);

// A follower farther than this from the leader may be left behind.
constexpr float BOT_LEFT_BEHIND = 5.0f;
// Seconds a follower that far is held (stays about where it stood, where one in the open would come
// running) before it counts as left behind.
constexpr float BOT_BEHIND_PATIENCE = 3.0f;
// A follower left behind counts as back with the crowd once this near the leader again, well inside
// BOT_LEFT_BEHIND, so that a crowd at the edge is not fetched and left by turns.
constexpr float BOT_BACK_WITH_US = 3.0f;

// Whether a follower counts as left behind after this look, given whether it did before, how far it
// is from the leader and for how long it has been held.
bool BotLeftBehind(bool wasBehind, float distanceToLeader, float secondsHeld);

// Someone left behind, as the bot sees them when it goes back for them.
struct BotStraggler
{
    glm::vec3 m_position{0.0f};
    bool m_carrying = false;
};

// People left behind within this of one another are fetched in one go.
constexpr float BOT_GROUP_RADIUS = 3.0f;

// Index of the straggler to walk to: the one whose group (itself and the others within
// BOT_GROUP_RADIUS, a carrier counting twice) is largest per walk, the walk being its path cost plus
// BOT_WALK_AT_HAND; costs are index-aligned, infinite where no path leads. The current one (an
// index, -1 for none) is kept while reachable unless another beats it by the factor BOT_SWITCH_GAIN.
// -1 when nobody can be reached.
int ChooseBotStraggler(const std::vector<BotStraggler>& stragglers, const std::vector<float>& pathCosts,
                       int current = -1);

// Whether the bot would send the crowd for this item: not taken yet (a big item while it still has a
// free grab point) and, for a big one, a crowd large enough to carry it.
bool BotWantsItem(const BotItem& item, int crowd);

// Path cost added to every walk, so that of two items at hand the dearer one is taken.
constexpr float BOT_WALK_AT_HAND = 4.0f;

// Share of the current item's walk per value that another item must beat to be chosen instead.
constexpr float BOT_SWITCH_GAIN = 0.75f;

// Index of the wanted item with the least walk per unit of value, the walk being its path cost plus
// BOT_WALK_AT_HAND (ties: the more valuable, then the lower index); costs are index-aligned with
// items, infinite where no path leads. The current item (an index, -1 for none) stays chosen while
// it is wanted and no other beats its walk per value by the factor BOT_SWITCH_GAIN. -1 when none is
// left.
int ChooseBotItem(const std::vector<BotItem>& items, const std::vector<float>& pathCosts, int crowd,
                  int current = -1);

// The joypad's stick (x right, y up the screen, unit length) that runs along a direction on the
// ground when the camera's heading is yaw (degrees); zero for no direction.
glm::vec2 StickTowards(const glm::vec3& groundDirection, float yawDegrees);
