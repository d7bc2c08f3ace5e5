#pragma once

#include "platform/core/Random.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class Engine;
class Object;
} // namespace platform

// A person's limits laid over the bot's perfect eyes and quick hands: what the planner sees and what
// its thumb does pass through here. The thumb answers late and not quite where it was meant to go,
// and now and then leaves the screen; the eyes know only the goods they have had in view, and the
// time left only as it was read off the clock at the last look. The same seed gives the same player.
class CasualPlayer
{
public:
    // Seconds from seeing something to the thumb answering it.
    static constexpr double REACTION_TIME = 0.3;
    // The thumb's push is off its meant direction by up to this many degrees either way, a fresh
    // error every AIM_HOLD_MIN to AIM_HOLD_MAX seconds, and reaches REACH_MIN to all of the meant
    // distance from the joypad's centre.
    static constexpr float AIM_SCATTER_DEGREES = 15.0f;
    static constexpr double AIM_HOLD_MIN = 0.4;
    static constexpr double AIM_HOLD_MAX = 1.2;
    static constexpr float REACH_MIN = 0.65f;
    // After LIFT_AFTER_MIN to LIFT_AFTER_MAX seconds on the screen the thumb is lifted for LIFT_FOR_MIN
    // to LIFT_FOR_MAX seconds (to scratch, to shift the grip); it comes down where it rests.
    static constexpr double LIFT_AFTER_MIN = 5.0;
    static constexpr double LIFT_AFTER_MAX = 12.0;
    static constexpr double LIFT_FOR_MIN = 0.2;
    static constexpr double LIFT_FOR_MAX = 0.6;
    // The clock is looked at every GLANCE_MIN to GLANCE_MAX seconds, more often (GLANCE_HURRIED_MIN to
    // _MAX) once it last showed less than HURRY_SECONDS; in between, the time left is the last
    // reading less the time gone since as it feels: TIME_FEEL of it, busy time passing unnoticed.
    static constexpr double GLANCE_MIN = 3.0;
    static constexpr double GLANCE_MAX = 6.0;
    static constexpr double GLANCE_HURRIED_MIN = 1.0;
    static constexpr double GLANCE_HURRIED_MAX = 2.0;
    static constexpr float HURRY_SECONDS = 10.0f;
    static constexpr float TIME_FEEL = 0.85f;
    // Height of the eyes above the leader's feet; goods are seen from there, and on screen.
    static constexpr float EYE_HEIGHT = 1.6f;

    explicit CasualPlayer(uint32_t seed);

    // A new level: nothing of it seen yet, the clock not read.
    void NewLevel();

    // Where the thumb goes now, as an offset from the joypad's centre (pixels): the offset meant
    // REACTION_TIME ago, turned and shortened by the aim's scatter; the centre before anything was
    // meant that long ago. Called with every offset meant, in time order.
    glm::vec2 Aim(glm::vec2 meant, double now);
    // Whether the thumb is off the screen now. Counts the time on the screen only while held.
    bool ThumbLifted(bool holding, double now);
    // The time left as the player believes it, the clock showing actual.
    float SecondsLeft(float actual, double now);

    // Which items the player knows of: those it has had in sight (inSight: from its eyes, on screen)
    // at this look or an earlier one of the level; and when none of those is free to fetch, the free
    // ones it has not seen too, walked towards as a person walks on into a shop. Index-aligned with
    // items.
    std::vector<bool> Known(const std::vector<platform::Object*>& items,
                            const std::vector<glm::vec3>& positions, const std::vector<bool>& free,
                            const std::function<bool(const glm::vec3&)>& inSight);
    // Whether a point is in sight from eye: on the main camera's screen and nothing of mask between.
    static bool InSight(platform::Engine& engine, const glm::vec3& eye, const glm::vec3& point,
                        uint32_t mask);

private:
    struct Meant
    {
        double m_at = 0.0;
        glm::vec2 m_offset{0.0f};
    };

    double Between(double min, double max)
    {
        return m_random.Range(static_cast<float>(min), static_cast<float>(max));
    }

    platform::Random m_random;
    std::deque<Meant> m_meant;
    double m_aimUntil = -1.0;
    float m_aimTurn = 0.0f; // radians
    float m_aimReach = 1.0f;
    double m_heldFor = 0.0;
    double m_lastHeldCheck = -1.0;
    double m_liftAfter = 0.0;
    double m_liftedUntil = -1.0;
    double m_nextGlance = 0.0;
    double m_glancedAt = 0.0;
    float m_reading = 0.0f;
    bool m_read = false;
    std::vector<platform::Ref<platform::Object>> m_seen;
};
