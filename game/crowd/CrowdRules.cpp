/*
 * Works out the crowd's placement and movement from plain values: formation slots, pushes and
 * pulls, leashes, heading, joypad input and sliding along faces. The functions keep no state
 * between calls; what has to persist, such as the joypad's centre, is passed in by reference.
 * Distances between positions are measured along the ground by dropping y.
 */
#include "game/crowd/CrowdRules.h"

#include "kit/Utils.h"

#include <array>
#include <cmath>

namespace
{
constexpr std::array<int, 7> RING_SIZES{8, 10, 12, 15, 18, 22, 36};
constexpr int OUTER_RING_SIZE = 36;
constexpr float TWO_PI = 6.2831855f;

bool IsFinite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

glm::vec3 CalculateOffset(int index)
{
    // For index 20, ring 1 takes 0 to 7 and ring 2 takes 8 to 17, so the loop stops at ring 3 with
    // passed = 18 and j = 2: 60 degrees round the 12 places at radius 3.
    int passed = 0;
    int ring = 1;
    int size = RING_SIZES[0];
    for (;;)
    {
        size = ring <= static_cast<int>(RING_SIZES.size()) ? RING_SIZES[ring - 1] : OUTER_RING_SIZE;
        if (passed + size > index)
            break;
        passed += size;
        ++ring;
    }
    const int j = index - passed;
    const float angle = (TWO_PI / static_cast<float>(size)) * static_cast<float>(j);
    return {std::cos(angle) * static_cast<float>(ring), 0.0f, std::sin(angle) * static_cast<float>(ring)};
}

glm::vec3 RepulsionFrom(const glm::vec3& pawn, const glm::vec3& neighbour, float range)
{
    glm::vec3 o = neighbour - pawn;
    o.y = 0.0f;
    const float s = o.x * o.x + o.z * o.z;
    // Compared squared, so the root is taken only for neighbours that count; the zero test keeps
    // the divisions below from a zero distance.
    if (s >= 100.0f * range * range || s == 0.0f)
        return glm::vec3(0.0f);
    const float d = std::sqrt(s);
    // With range 1, a neighbour 2 away pushes with 0.5 and one 0.5 away with 2.
    return -(range / d) * (o / d);
}

float HipsLag(const glm::vec3& bodyPosition, const glm::vec3& hipsPosition)
{
    glm::vec3 d = bodyPosition - hipsPosition;
    d.y = 0.0f;
    return glm::length(d);
}

bool HipsLeashVelocity(const glm::vec3& bodyPosition, const glm::vec3& hipsPosition, float maxLag,
                       float maxSpeed, float deltaTime, glm::vec3& velocity)
{
    glm::vec3 d = bodyPosition - hipsPosition;
    d.y = 0.0f;
    const float m = glm::length(d);
    // The negated test also catches a distance that is NaN. On false, velocity is left as the
    // caller set it.
    if (!(m > maxLag) || deltaTime <= 0.0f)
        return false;
    // d has no height, so the point aimed at lies at the hips' height. With maxLag 0.5, a distance
    // of 0.8 and a step of 0.02 the horizontal speed is 0.3 / 0.02 = 15, before the limit.
    velocity = (hipsPosition + maxLag * (d / m) - bodyPosition) / deltaTime;
    // The horizontal part points straight at the hips, so its size is (m - maxLag) / deltaTime.
    const float horizontal = (m - maxLag) / deltaTime;
    if (horizontal > maxSpeed)
    {
        velocity.x *= maxSpeed / horizontal;
        velocity.z *= maxSpeed / horizontal;
    }
    return true;
}

float HeadingTowards(float heading, const glm::vec3& velocity, float minSpeed)
{
    if (!IsFinite(velocity) || glm::length(velocity) < minSpeed)
        return heading;
    // Heading 0 faces +Z: atan2(-1, 0) is -90 degrees, plus 90. A velocity along +X gives 90.
    const float h = glm::degrees(std::atan2(-velocity.z, velocity.x)) + 90.0f;
    // Adding only the shortest difference lets the heading run on past a full turn: from 350
    // towards 10 it becomes 370, not 10.
    return heading + ZendriGameplay::Utils::UnwindAngle(h - heading);
}

float RunWalkBlend(float speed)
{
    return 1.0f - glm::clamp((speed - 1.0f) / 2.5f, 0.0f, 1.0f);
}

glm::vec3 LocomotionForce(const glm::vec3& velocityError, float multiplier, float threshold)
{
    const glm::vec3 f = glm::vec3(velocityError.x, 0.0f, velocityError.z) * multiplier;
    // The threshold applies after the multiplier: with multiplier 10 and threshold 0.1, an error
    // of 0.03 gives 0.09 and is dropped, one of 0.04 gives 0.16 and passes.
    if (glm::dot(f, f) > threshold)
        return f;
    return glm::vec3(0.0f);
}

glm::vec2 Joypad::Stick(const glm::vec2& pointer, glm::vec2& centre)
{
    const glm::vec2 delta = pointer - centre;
    const float m = glm::length(delta);
    // A finger right on the centre has no direction, and dividing by its zero length would give
    // NaN.
    const glm::vec2 u = (delta.x == 0.0f && delta.y == 0.0f) ? glm::vec2(0.0f) : delta / m;
    if (m > DRAG_RADIUS)
        centre = pointer - DRAG_RADIUS * u;
    // Counting from the dead zone's edge lets the stick start at 0 there instead of leaping to
    // 0.4; a finger 105 pixels out gives 45 / 90 = 0.5.
    const float s = m <= DEAD_ZONE_RADIUS
                        ? 0.0f
                        : std::min(1.0f, (m - DEAD_ZONE_RADIUS) / (MAX_RADIUS - DEAD_ZONE_RADIUS));
    return s * u;
}

glm::vec3 Joypad::ToGround(const glm::vec2& k, float cameraYaw)
{
    const float yaw = glm::radians(cameraYaw);
    // At yaw 0 the stick's y runs along +Z; at yaw 90 it runs along +X.
    return {k.x * std::cos(yaw) + k.y * std::sin(yaw), 0.0f, -k.x * std::sin(yaw) + k.y * std::cos(yaw)};
}

glm::vec3 LeaderLeash(const glm::vec3& leader, const glm::vec3& velocity, const glm::vec3& nearest,
                      float maxDistance, float deltaTime)
{
    if (deltaTime <= 0.0f)
        return velocity;
    // The position after the step is judged, not the present one, so a leader already too far away
    // may still move back into range freely.
    const glm::vec3 p = leader + velocity * deltaTime;
    glm::vec3 o = p - nearest;
    o.y = 0.0f;
    const float m = glm::length(o);
    if (!(m > maxDistance))
        return velocity;
    return (nearest + maxDistance * (o / m) - leader) / deltaTime;
}

glm::vec3 SlideAlong(const glm::vec3& velocity, std::span<const glm::vec3> normals)
{
    // Horizontal part of a normal: its length is the sine of the face's slope.
    constexpr float MIN_STEEPNESS = 0.7071f;
    glm::vec3 v = velocity;
    // Taking away the part into one face can turn the rest into another; a few rounds settle a
    // corner, and what still points into a face after them is wedged.
    for (int round = 0; round < 3; ++round)
    {
        bool changed = false;
        for (const glm::vec3& n : normals)
        {
            const glm::vec3 h(n.x, 0.0f, n.z);
            const float steepness = glm::length(h);
            if (!(steepness >= MIN_STEEPNESS))
                continue;
            const glm::vec3 face = h / steepness;
            const float into = glm::dot(v, face);
            // Normals point out of the face, so a negative product is motion into it. Velocity (3,
            // 0, 4) against a face with normal (-1, 0, 0) has into = -3 and becomes (0, 0, 4).
            if (into < 0.0f)
            {
                v -= into * face;
                changed = true;
            }
        }
        if (!changed)
            return v;
    }
    // Reached only when the third round still changed something. The small tolerance lets rounding
    // errors pass; a real remainder stops the horizontal motion but keeps the vertical speed.
    for (const glm::vec3& n : normals)
    {
        const glm::vec3 h(n.x, 0.0f, n.z);
        const float steepness = glm::length(h);
        if (steepness >= MIN_STEEPNESS && glm::dot(v, h / steepness) < -1e-4f)
            return glm::vec3(0.0f, velocity.y, 0.0f);
    }
    return v;
}

glm::vec3 LeaderAttraction(const glm::vec3& follower, const glm::vec3& leader, float minRange, float maxRange)
{
    glm::vec3 d = leader - follower;
    d.y = 0.0f;
    const float m = glm::length(d);
    if (m == 0.0f)
        return glm::vec3(0.0f);
    const float k = ZendriGameplay::Utils::KeyInterpolate(m, minRange, maxRange, 0.0f, 1.0f);
    return (d / m) * k;
}

glm::vec3 FollowerVelocity(const glm::vec3& leaderVelocity, const glm::vec3& attraction,
                           const glm::vec3& repulsion, float velocityWeight, float attractionWeight,
                           float repulsionWeight, float personalSpace)
{
    return leaderVelocity * velocityWeight + attraction * attractionWeight +
           repulsion * repulsionWeight * personalSpace;
}
