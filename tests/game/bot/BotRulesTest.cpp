/*
 * Table-driven checks of the bot's decisions as plain functions, with no engine or scene running:
 * what to go for, who counts as left behind, whom or what to fetch, and where to put the thumb.
 * The tables place situations on both sides of a limit, so moving that limit fails a named row.
 * The choosers take walking costs worked out beforehand, matched to their candidates by index, and
 * return an index or -1. The last test sends the bot's stick direction through the joypad's own
 * functions and back to the ground.
 */
#include "game/bot/BotRules.h"
#include "game/bot/AutoPlayer.h"
#include "game/crowd/CrowdRules.h"

#include <gtest/gtest.h>
#include <limits>

// More than half of the crowd must carry before the truck is chosen on numbers alone: 2 of 4 still
// fetches, 3 of 4 delivers. A low clock overrides that once somebody carries something. With a
// walk of 5, a clock at 9.0 turns the bot to the truck and 9.5 does not.
TEST(BotRules, GoalFollowsWhatTheCrowdCarriesAndTheClock)
{
    struct Case
    {
        const char* m_what;
        BotSituation m_situation;
        BotGoal m_expected;
    };
    const float none = 0.0f;
    // The last two rows also set the flag for a bot already on its way to the truck. That raises
    // the clock limit: 12.0 still means the truck, though a fresh choice already fetches at 9.5,
    // and 14.5 releases it. Without this gap the goal could flip back and forth around one value.
    const Case cases[] = {
        {"nobody carries", {4, 0, 30.0f, 5.0f, true}, BotGoal::ITEM},
        {"exactly half carries", {4, 2, 30.0f, 5.0f, true}, BotGoal::ITEM},
        {"most carry", {4, 3, 30.0f, 5.0f, true}, BotGoal::TRUCK},
        {"no clock, most carry", {10, 6, std::nullopt, 5.0f, true}, BotGoal::TRUCK},
        {"clock just low enough", {10, 1, 9.0f, 5.0f, true}, BotGoal::TRUCK},
        {"clock not yet low", {10, 1, 9.5f, 5.0f, true}, BotGoal::ITEM},
        {"clock low, empty hands", {10, 0, 1.0f, 5.0f, true}, BotGoal::ITEM},
        {"nothing left, something carried", {10, 1, 30.0f, 5.0f, false}, BotGoal::TRUCK},
        {"nothing left, nothing carried", {10, 0, 30.0f, none, false}, BotGoal::WAIT},
        {"on the way, the clock no longer quite low", {10, 1, 12.0f, 5.0f, true, 0, 0, true}, BotGoal::TRUCK},
        {"on the way, plenty of time again", {10, 1, 14.5f, 5.0f, true, 0, 0, true}, BotGoal::ITEM},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBotGoal(c.m_situation), c.m_expected) << c.m_what;
}

// Carriers behind are weighed against carriers at hand: of 4 carrying, 2 behind leaves 2 against 2
// and the bot goes back, while 1 behind leaves 3 against 1 and it delivers first. Where it would
// otherwise deliver, having most of the crowd behind also sends it back, so 6 of 10 regroups and 5
// of 10 does not.
TEST(BotRules, GoalGoesBackForThoseLeftBehindRatherThanWaitForThem)
{
    struct Case
    {
        const char* m_what;
        BotSituation m_situation; // crowd, carriers, clock, walk to the truck, item wanted, behind, carrying
        BotGoal m_expected;
    };
    // Rows that look alike part on one count. With 8 of 10 behind but nobody carrying, the bot
    // keeps fetching. A single carrier who is behind sends it back, as none is left at hand. With
    // 3 carriers and 1 behind, two are at hand, too few of ten to deliver, so it fetches.
    const Case cases[] = {
        {"every carrier is held behind a shelf", {5, 3, 30.0f, 5.0f, true, 3, 3}, BotGoal::REGROUP},
        {"the others delivered, the last carrier is held", {5, 1, 30.0f, 5.0f, true, 1, 1}, BotGoal::REGROUP},
        {"the last carrier is held and nothing is left", {5, 1, 30.0f, 5.0f, false, 1, 1}, BotGoal::REGROUP},
        {"as many carriers behind as with the leader", {6, 4, 30.0f, 5.0f, true, 2, 2}, BotGoal::REGROUP},
        {"more carriers with the leader: deliver first", {6, 4, 30.0f, 5.0f, true, 1, 1}, BotGoal::TRUCK},
        {"most of the crowd is behind, empty-handed", {10, 6, 30.0f, 5.0f, true, 6, 0}, BotGoal::REGROUP},
        {"half the crowd behind, empty-handed", {10, 6, 30.0f, 5.0f, true, 5, 0}, BotGoal::TRUCK},
        {"the clock runs low: what is at hand goes first", {10, 2, 8.0f, 5.0f, true, 1, 1}, BotGoal::TRUCK},
        {"people behind while goods are fetched", {10, 0, 30.0f, 5.0f, true, 8, 0}, BotGoal::ITEM},
        {"a carrier behind while others carry too few", {10, 3, 30.0f, 5.0f, true, 1, 1}, BotGoal::ITEM},
        {"only empty hands behind, nothing to fetch", {10, 0, 30.0f, 0.0f, false, 2, 0}, BotGoal::WAIT},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBotGoal(c.m_situation), c.m_expected) << c.m_what;
}

// The answer depends on the previous one. A follower becomes left behind when farther than
// BOT_LEFT_BEHIND and held for BOT_BEHIND_PATIENCE, that exact time included, and comes back when
// nearer than BOT_BACK_WITH_US. A held time of zero does not bring anyone back by itself.
TEST(BotRules, AFollowerIsLeftBehindOnceHeldFarOffAndBackOnlyWhenClose)
{
    struct Case
    {
        const char* m_what;
        bool m_wasBehind;
        float m_distance;
        float m_secondsHeld;
        bool m_expected;
    };
    const float far = BOT_LEFT_BEHIND + 1.0f;
    // Midway between the two limits, where the previous state settles the answer. This needs
    // BOT_BACK_WITH_US to stay the smaller of the two.
    const float between = 0.5f * (BOT_LEFT_BEHIND + BOT_BACK_WITH_US);
    const Case cases[] = {
        {"far and held long enough", false, far, BOT_BEHIND_PATIENCE, true},
        {"far, held only a moment", false, far, BOT_BEHIND_PATIENCE - 0.1f, false},
        {"held long but with the crowd", false, BOT_LEFT_BEHIND - 0.1f, 30.0f, false},
        {"fetched half way: still behind", true, between, 0.0f, true},
        {"not yet behind at the same distance", false, between, 30.0f, false},
        {"close again: back with the crowd", true, BOT_BACK_WITH_US - 0.1f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BotLeftBehind(c.m_wasBehind, c.m_distance, c.m_secondsHeld), c.m_expected) << c.m_what;
}

// The result is one straggler to walk to, who stands for the group around them. Three people at 20
// to 22 beat one alone although the walk is 11 against 6, and the index returned is that of the
// group's cheapest member. A carrier weighs more than empty hands, winning at 10 against 8. The
// current choice has a margin: 8 against 7 keeps it, 20 against 2 does not.
TEST(BotRules, StragglersAreFetchedBiggestGroupPerWalkFirst)
{
    // Infinity marks a straggler nobody can walk to; such a one is skipped even when it is the
    // current choice.
    const float unreachable = std::numeric_limits<float>::infinity();
    auto at = [](float x, bool carrying = false) { return BotStraggler{{x, 0, 0}, carrying}; };
    struct Case
    {
        const char* m_what;
        std::vector<BotStraggler> m_stragglers;
        std::vector<float> m_costs;
        int m_expected;
        // Index of the straggler already being fetched; rows that leave it out start with none.
        int m_current = -1;
    };
    // Stragglers at x = 20 and more stand far enough from the one at 0 to be a group of their own.
    const Case cases[] = {
        {"the nearer of two alone", {at(0), at(20)}, {12, 6}, 1},
        {"three together a little farther beat one alone",
         {at(0), at(20), at(21), at(22)},
         {6, 12, 11, 13},
         2},
        {"a carrier alone outweighs one empty-handed", {at(0, true), at(20)}, {10, 8}, 0},
        {"one with no way to it is left", {at(0), at(20)}, {unreachable, 30}, 1},
        {"the current one is kept against a slightly better one", {at(0), at(20)}, {8, 7}, 0, 0},
        {"the current one gives way to a clearly better one", {at(0), at(20)}, {20, 2}, 1, 0},
        {"the current one, cut off by now, gives way", {at(0), at(20)}, {unreachable, 30}, 1, 0},
        {"none can be reached", {at(0)}, {unreachable}, -1},
        {"nobody behind", {}, {}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBotStraggler(c.m_stragglers, c.m_costs, c.m_current), c.m_expected) << c.m_what;
}

TEST(BotRules, WantedItemWithTheMostValuePerWalk)
{
    const float unreachable = std::numeric_limits<float>::infinity();
    // The items share one position, so the outcome rests on the costs a row passes and not on
    // where things lie.
    const BotItem small{{0, 0, 0}, 100, false, 0, 1};
    const BotItem carried{{0, 0, 0}, 100, false, 1, 1};
    const BotItem big{{0, 0, 0}, 2000, true, 1, 3}; // one of three holds taken
    const BotItem dear{{0, 0, 0}, 300, false, 0, 1};

    struct Case
    {
        const char* m_what;
        std::vector<BotItem> m_items;
        std::vector<float> m_costs;
        // Three holds need two people each, so a crowd of 5 is too small for the big item and 6 is
        // enough, even with one hold already taken.
        int m_crowd;
        int m_expected;
        int m_current = -1;
    };
    // In plain value over cost, 300 at 8 gives 37.5 and beats 100 at 3 with about 33, while 300 at
    // 40 gives 7.5 and loses to 100 at 1. The current item survives 20 against 25 but not 11
    // against 50.
    const Case cases[] = {
        {"nearest", {small, small, small}, {9, 3, 5}, 4, 1},
        {"a carried one is skipped", {carried, small}, {1, 9}, 4, 1},
        {"an unreachable one is skipped", {small, small}, {unreachable, 9}, 4, 1},
        {"big is out of reach of a small crowd", {big, small}, {1, 9}, 5, 1},
        {"big is wanted by a crowd of two per hold", {big, small}, {1, 9}, 6, 0},
        {"a tie goes to the dearer", {small, dear}, {4, 4}, 4, 1},
        {"a dear one a little farther beats a cheap one near", {small, dear}, {3, 8}, 4, 1},
        {"a cheap one at hand beats a dear one across the shop", {small, dear}, {1, 40}, 4, 0},
        {"the current one is kept against a slightly better one", {small, small}, {5, 4}, 4, 0, 0},
        {"the current one gives way to a clearly better one", {small, small}, {9, 2}, 4, 1, 0},
        {"the current one, taken by now, gives way", {carried, small}, {1, 9}, 4, 1, 0},
        {"nothing left", {carried}, {1}, 4, -1},
        {"nothing at all", {}, {}, 4, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ChooseBotItem(c.m_items, c.m_costs, c.m_crowd, c.m_current), c.m_expected) << c.m_what;
}

// StickTowards must undo what Joypad::ToGround does for the same yaw, so the test goes there and
// back at several yaws, with directions of different lengths.
TEST(BotRules, AThumbPushedAlongStickTowardsRunsTheLeaderThatWay)
{
    const glm::vec2 centre(540, 576);
    for (float yaw : {0.0f, 37.0f, 90.0f, 180.0f, -135.0f})
        for (glm::vec3 direction : {glm::vec3(1, 0, 0), glm::vec3(-3, 0, 4), glm::vec3(0.2f, 5, -1)})
        {
            // Through the joypad itself: the thumb where the bot puts it, the centre where it pressed.
            glm::vec2 pressedAt = centre;
            // THUMB_REACH has to be long enough for a full push yet short enough that the joypad
            // leaves its centre where it was pressed; the checks below hold both ends.
            const glm::vec2 thumb = centre + StickTowards(direction, yaw) * AutoPlayer::THUMB_REACH;
            const glm::vec2 stick = Joypad::Stick(thumb, pressedAt);
            EXPECT_EQ(pressedAt, centre) << "the centre was dragged";
            const glm::vec3 ground = Joypad::ToGround(stick, yaw);
            // Height is dropped before normalizing: (-3, 0, 4) becomes (-0.6, 0, 0.8), and the 5
            // in the third direction must not slow the leader.
            const glm::vec3 wanted = glm::normalize(glm::vec3(direction.x, 0, direction.z));
            EXPECT_NEAR(glm::length(ground - wanted), 0.0f, 1e-4f) << "yaw " << yaw;
        }
    // A direction straight up has no ground part to normalize, so the stick must rest at zero
    // instead of turning into NaN.
    EXPECT_EQ(StickTowards(glm::vec3(0, 1, 0), 30.0f), glm::vec2(0.0f));
}
