#pragma once

#include <glm/glm.hpp>
#include <span>

// The crowd's pure rules, free of the engine so they can be checked on their own.

// Ring formation behind the start point: rings of 8, 10, 12, 15, 18, 22 and 36 positions at radius
// 1..7, each filled from +X towards +Z. Past the table further rings of 36 positions follow, one
// unit apart, so any index has a place.
glm::vec3 CalculateOffset(int index);

// Push of one neighbour: a vector of length range / d from the neighbour towards the pawn along the
// ground; nothing at or beyond ten ranges, nor at the same ground position.
glm::vec3 RepulsionFrom(const glm::vec3& pawn, const glm::vec3& neighbour, float range);

// Where a ragdoll's hips lag behind the controller body further than maxLag, the velocity that
// brings the body back to maxLag from the hips within one frame, its horizontal part no faster than
// maxSpeed: hips far away (a ragdoll caught on something, a body moved by hand) are walked back to,
// not leapt at. Returns false when it is in reach.
bool HipsLeashVelocity(const glm::vec3& bodyPosition, const glm::vec3& hipsPosition, float maxLag,
                       float maxSpeed, float deltaTime, glm::vec3& velocity);
// Horizontal distance between the controller body and the hips.
float HipsLag(const glm::vec3& bodyPosition, const glm::vec3& hipsPosition);

// The accumulated heading after facing velocity: unchanged below minSpeed or for a velocity that is
// not finite; otherwise turned by the shortest way, never more than 180 degrees.
float HeadingTowards(float heading, const glm::vec3& velocity, float minSpeed);

// Animator blend of walking into running: 1 up to speed 1, 0 from 3.5 up.
float RunWalkBlend(float speed);

// The locomotion force for a velocity error, or zero when its squared size is not above threshold.
glm::vec3 LocomotionForce(const glm::vec3& velocityError, float multiplier, float threshold);

// The virtual joypad.
struct Joypad
{
    static constexpr float DEAD_ZONE_RADIUS = 60.0f;
    static constexpr float MAX_RADIUS = 150.0f;
    static constexpr float DRAG_RADIUS = 350.0f;

    // The stick for a finger at pointer with the centre at centre (screen pixels); the centre is
    // dragged along so the finger is never further than DRAG_RADIUS from it.
    static glm::vec2 Stick(const glm::vec2& pointer, glm::vec2& centre);
    // The stick turned onto the ground relative to the camera's heading (degrees).
    static glm::vec3 ToGround(const glm::vec2& stick, float cameraYaw);
};

// The leader's velocity after the leash: if the position after one frame would be further than
// maxDistance from the nearest crowd member, the velocity that puts it exactly maxDistance away.
glm::vec3 LeaderLeash(const glm::vec3& leader, const glm::vec3& velocity, const glm::vec3& nearest,
                      float maxDistance, float deltaTime);

// The velocity less the parts that point into the faces it touches, so that it goes on along them:
// each normal points out of a face; only faces steeper than 45 degrees count, and only their
// horizontal direction. Wedged into a corner between faces it stops.
glm::vec3 SlideAlong(const glm::vec3& velocity, std::span<const glm::vec3> normals);

// A follower's pull towards the leader: 0 within minRange, 1 from maxRange, along the ground.
glm::vec3 LeaderAttraction(const glm::vec3& follower, const glm::vec3& leader, float minRange,
                           float maxRange);

// The follower's velocity from its three terms, before the cap.
glm::vec3 FollowerVelocity(const glm::vec3& leaderVelocity, const glm::vec3& attraction,
                           const glm::vec3& repulsion, float velocityWeight, float attractionWeight,
                           float repulsionWeight, float personalSpace);
