#include "game/bot/CasualPlayer.h"
#include "TestEngine.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{
constexpr double FRAME = 1.0 / 60.0;

float DegreesBetween(glm::vec2 a, glm::vec2 b)
{
    const float c = glm::dot(glm::normalize(a), glm::normalize(b));
    return glm::degrees(std::acos(std::clamp(c, -1.0f, 1.0f)));
}

// What the player does over a minute of play: its aim every frame (the meant push turning a quarter
// round every 2 s), whether its thumb is off the screen, and the time left it believes in.
struct Minute
{
    std::vector<glm::vec2> m_aim;
    std::vector<bool> m_lifted;
    std::vector<float> m_secondsLeft;
};

Minute PlayAMinute(uint32_t seed)
{
    CasualPlayer player(seed);
    Minute m;
    for (int frame = 0; frame < 3600; ++frame)
    {
        const double now = frame * FRAME;
        const float angle = static_cast<float>(std::floor(now / 2.0)) * 1.5707964f;
        m.m_aim.push_back(player.Aim(glm::vec2(std::cos(angle), std::sin(angle)) * 200.0f, now));
        m.m_lifted.push_back(player.ThumbLifted(true, now));
        m.m_secondsLeft.push_back(player.SecondsLeft(60.0f - static_cast<float>(now), now));
    }
    return m;
}
} // namespace

TEST(CasualPlayer, TheSameSeedPlaysTheSameAndAnotherSeedOtherwise)
{
    const Minute a = PlayAMinute(4), b = PlayAMinute(4), c = PlayAMinute(5);
    EXPECT_EQ(a.m_aim, b.m_aim);
    EXPECT_EQ(a.m_lifted, b.m_lifted);
    EXPECT_EQ(a.m_secondsLeft, b.m_secondsLeft);
    EXPECT_NE(a.m_aim, c.m_aim);
}

// A turn of the meant push shows in the thumb a reaction time later, not sooner, and the thumb is
// off the meant direction by no more than its scatter, and not always spot on.
TEST(CasualPlayer, TheThumbAnswersAReactionTimeLateAndScattered)
{
    CasualPlayer player(11);
    const glm::vec2 east(200.0f, 0.0f), north(0.0f, 200.0f);
    const double turnAt = 5.0;
    float largestError = 0.0f;
    for (int frame = 0; frame < 600; ++frame)
    {
        const double now = frame * FRAME;
        const glm::vec2 aim = player.Aim(now < turnAt ? east : north, now);
        if (now < CasualPlayer::REACTION_TIME - 1e-9)
        {
            EXPECT_EQ(aim, glm::vec2(0.0f))
                << "the thumb moved before it could have seen anything, at " << now;
            continue;
        }
        const bool answered = now >= turnAt + CasualPlayer::REACTION_TIME + 1e-9;
        const bool stillOld = now < turnAt + CasualPlayer::REACTION_TIME - 1e-9;
        if (!answered && !stillOld)
            continue; // the frame of the turn itself may go either way
        const glm::vec2 meant = answered ? north : east;
        const float error = DegreesBetween(aim, meant);
        EXPECT_LE(error, CasualPlayer::AIM_SCATTER_DEGREES + 0.01f) << "at " << now;
        largestError = std::max(largestError, error);
        EXPECT_LE(glm::length(aim), 200.0f + 0.01f);
        EXPECT_GE(glm::length(aim), 200.0f * CasualPlayer::REACH_MIN - 0.01f);
    }
    EXPECT_GT(largestError, 1.0f) << "no scatter at all";
}

TEST(CasualPlayer, TheThumbIsLiftedNowAndThenForAMoment)
{
    const Minute m = PlayAMinute(2);
    std::vector<std::pair<double, double>> lifts; // start, end
    for (size_t i = 0; i < m.m_lifted.size(); ++i)
    {
        const double now = static_cast<double>(i) * FRAME;
        if (m.m_lifted[i] && (i == 0 || !m.m_lifted[i - 1]))
            lifts.push_back({now, now});
        if (m.m_lifted[i])
            lifts.back().second = now + FRAME;
    }
    ASSERT_GE(lifts.size(), 60.0 / (CasualPlayer::LIFT_AFTER_MAX + CasualPlayer::LIFT_FOR_MAX) - 1);
    double downSince = 0.0;
    for (const auto& [start, end] : lifts)
    {
        EXPECT_GE(end - start, CasualPlayer::LIFT_FOR_MIN - FRAME);
        EXPECT_LE(end - start, CasualPlayer::LIFT_FOR_MAX + FRAME);
        EXPECT_GE(start - downSince, CasualPlayer::LIFT_AFTER_MIN - FRAME);
        EXPECT_LE(start - downSince, CasualPlayer::LIFT_AFTER_MAX + FRAME);
        downSince = end;
    }
}

// Read off the clock at a glance, the time left then runs down slower than the clock does until the
// next glance, which comes sooner once the clock is low.
TEST(CasualPlayer, TheTimeLeftIsKnownOnlyAtAGlanceAtTheClock)
{
    const Minute m = PlayAMinute(3);
    int glances = 0, hurried = 0;
    double lastGlance = 0.0;
    for (size_t i = 0; i < m.m_secondsLeft.size(); ++i)
    {
        const double now = static_cast<double>(i) * FRAME;
        const float actual = 60.0f - static_cast<float>(now);
        if (std::abs(m.m_secondsLeft[i] - actual) < 1e-4f)
        {
            const double gap = now - lastGlance;
            if (glances > 0 && actual + gap < CasualPlayer::HURRY_SECONDS)
            {
                EXPECT_LE(gap, CasualPlayer::GLANCE_HURRIED_MAX + FRAME) << "at " << now;
                ++hurried;
            }
            else if (glances > 0)
            {
                EXPECT_GE(gap, CasualPlayer::GLANCE_MIN - FRAME) << "at " << now;
                EXPECT_LE(gap, CasualPlayer::GLANCE_MAX + FRAME) << "at " << now;
            }
            ++glances;
            lastGlance = now;
            continue;
        }
        // Between glances: the last reading less the time as it feels.
        EXPECT_GT(m.m_secondsLeft[i], actual) << "at " << now;
        EXPECT_NEAR(m.m_secondsLeft[i], actual + (1.0f - CasualPlayer::TIME_FEEL) * (now - lastGlance), 1e-3)
            << "at " << now;
    }
    EXPECT_GE(glances, 8);
    EXPECT_GE(hurried, 3);
}

// The player knows the goods it has had in sight and keeps knowing them out of sight; with none of
// those free, it walks on towards the free ones it has not seen.
TEST(CasualPlayer, KnowsOnlyTheGoodsItHasSeen)
{
    TestEngine engine;
    CasualPlayer player(1);
    const std::vector<platform::Object*> items = {engine->CreateObject("a"), engine->CreateObject("b"),
                                                  engine->CreateObject("c")};
    const std::vector<glm::vec3> at = {{0, 0, 5}, {0, 0, 20}, {0, 0, 30}};
    struct Look
    {
        const char* m_what;
        std::vector<bool> m_inSight;
        std::vector<bool> m_free;
        std::vector<bool> m_known;
    };
    const Look looks[] = {
        {"the near one in sight", {true, false, false}, {true, true, true}, {true, false, false}},
        {"out of sight, still known", {false, false, false}, {true, true, true}, {true, false, false}},
        {"taken: walks on towards the unseen ones",
         {false, false, false},
         {false, true, true},
         {true, true, true}},
        {"the far one comes in sight", {false, false, true}, {false, true, true}, {true, false, true}},
        {"nothing free: nothing to walk to",
         {false, false, false},
         {false, false, false},
         {true, false, true}},
    };
    for (const Look& look : looks)
    {
        const std::vector<bool> known = player.Known(items, at, look.m_free,
                                                     [&](const glm::vec3& p)
                                                     {
                                                         for (size_t i = 0; i < at.size(); ++i)
                                                             if (at[i] == p)
                                                                 return static_cast<bool>(look.m_inSight[i]);
                                                         return false;
                                                     });
        EXPECT_EQ(known, look.m_known) << look.m_what;
    }
    player.NewLevel();
    EXPECT_EQ(player.Known(items, at, {true, false, true}, [](const glm::vec3& p) { return p.z > 25.0f; }),
              (std::vector<bool>{false, false, true}))
        << "a new level: only what is in sight now";
}
