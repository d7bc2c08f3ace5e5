#include "game/bot/CasualPlayer.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <cmath>

namespace
{
// A seed of its own, so that the player's draws leave the game's generator as the perfect bot finds it.
constexpr uint32_t SEED_SALT = 0x7a3c51e9u;
// A sight line ends this short of the item, so the counter it stands on does not hide it.
constexpr float SIGHT_SHORT = 0.3f;
} // namespace

CasualPlayer::CasualPlayer(uint32_t seed) : m_random(seed ^ SEED_SALT)
{
    NewLevel();
}

void CasualPlayer::NewLevel()
{
    m_meant.clear();
    m_aimUntil = -1.0;
    m_heldFor = 0.0;
    m_lastHeldCheck = -1.0;
    m_liftAfter = Between(LIFT_AFTER_MIN, LIFT_AFTER_MAX);
    m_liftedUntil = -1.0;
    m_read = false;
    m_seen.clear();
}

glm::vec2 CasualPlayer::Aim(glm::vec2 meant, double now)
{
    m_meant.push_back({now, meant});
    const double seenAt = now - REACTION_TIME;
    while (m_meant.size() > 1 && m_meant[1].m_at <= seenAt)
        m_meant.pop_front();
    if (m_meant.front().m_at > seenAt)
        return glm::vec2(0.0f);
    if (now >= m_aimUntil)
    {
        m_aimTurn = glm::radians(m_random.Range(-AIM_SCATTER_DEGREES, AIM_SCATTER_DEGREES));
        m_aimReach = m_random.Range(REACH_MIN, 1.0f);
        m_aimUntil = now + Between(AIM_HOLD_MIN, AIM_HOLD_MAX);
    }
    const glm::vec2 late = m_meant.front().m_offset;
    const float c = std::cos(m_aimTurn), s = std::sin(m_aimTurn);
    return glm::vec2(c * late.x - s * late.y, s * late.x + c * late.y) * m_aimReach;
}

bool CasualPlayer::ThumbLifted(bool holding, double now)
{
    if (m_liftedUntil >= 0.0)
    {
        if (now < m_liftedUntil)
            return true;
        // Down again: the next lift is some while off.
        m_liftedUntil = -1.0;
        m_heldFor = 0.0;
        m_liftAfter = Between(LIFT_AFTER_MIN, LIFT_AFTER_MAX);
        m_lastHeldCheck = now;
        return false;
    }
    if (holding && m_lastHeldCheck >= 0.0)
        m_heldFor += now - m_lastHeldCheck;
    m_lastHeldCheck = now;
    if (m_heldFor < m_liftAfter)
        return false;
    m_liftedUntil = now + Between(LIFT_FOR_MIN, LIFT_FOR_MAX);
    // Put down again, the thumb answers what it sees from then on.
    m_meant.clear();
    return true;
}

float CasualPlayer::SecondsLeft(float actual, double now)
{
    if (!m_read || now >= m_nextGlance)
    {
        m_read = true;
        m_reading = actual;
        m_glancedAt = now;
        m_nextGlance = now + (actual < HURRY_SECONDS ? Between(GLANCE_HURRIED_MIN, GLANCE_HURRIED_MAX)
                                                     : Between(GLANCE_MIN, GLANCE_MAX));
    }
    return std::max(0.0f, m_reading - TIME_FEEL * static_cast<float>(now - m_glancedAt));
}

std::vector<bool> CasualPlayer::Known(const std::vector<platform::Object*>& items,
                                      const std::vector<glm::vec3>& positions, const std::vector<bool>& free,
                                      const std::function<bool(const glm::vec3&)>& inSight)
{
    std::vector<bool> known(items.size(), false);
    bool anyFree = false;
    for (size_t i = 0; i < items.size(); ++i)
    {
        bool seen = false;
        for (const auto& s : m_seen)
            if (s.Get() == items[i])
            {
                seen = true;
                break;
            }
        if (!seen && inSight(positions[i]))
        {
            m_seen.emplace_back(items[i]);
            seen = true;
        }
        known[i] = seen;
        anyFree = anyFree || (seen && free[i]);
    }
    // Nothing in view to fetch: on into the shop, towards goods not seen yet (an unseen item the way
    // does not lead to must not keep it standing).
    if (!anyFree)
        for (size_t i = 0; i < items.size(); ++i)
            known[i] = known[i] || free[i];
    return known;
}

bool CasualPlayer::InSight(platform::Engine& engine, const glm::vec3& eye, const glm::vec3& point,
                           uint32_t mask)
{
    if (const platform::camera::Camera* camera = platform::camera::Camera::Main())
    {
        const glm::vec3 v = camera->WorldToViewportPoint(point);
        if (!(v.z > 0.0f && v.x >= 0.0f && v.x <= 1.0f && v.y >= 0.0f && v.y <= 1.0f))
            return false;
    }
    auto* world = engine.FindSystem<platform::PhysicsWorld>();
    const glm::vec3 line = point - eye;
    const float length = glm::length(line);
    if (!world || length <= SIGHT_SHORT)
        return true;
    platform::RaycastHit hit;
    return !world->Raycast(eye, line / length, length - SIGHT_SHORT, mask, hit,
                           platform::PhysicsWorld::TriggerHits::IGNORE);
}
