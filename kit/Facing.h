#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ZendriGameplay
{

// Rotations that look along a direction (+z forward, +y up).
class Facing
{
public:
    Facing() = delete;

    // Looks along forward with up as near to the given up as it can be. An up that is zero or
    // parallel to forward gives the shortest turn from +z instead; a zero forward gives no rotation.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);
};

} // namespace ZendriGameplay
