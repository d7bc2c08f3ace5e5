#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform
{
class Transform;
class TypeRegistry;
} // namespace platform

namespace ZendriGameplay
{

// Rotations that look along a direction (+z forward, +y up).
class Facing
{
public:
    // One of an object's own axes, as data names them.
    enum class Direction
    {
        UP = 0,
        DOWN = 1,
        FORWARD = 2,
        BACKWARD = 3,
        LEFT = 4,
        RIGHT = 5,
    };

    Facing() = delete;

    static void Register(platform::TypeRegistry& registry);
    // The transform's own axis in the world.
    static glm::vec3 Along(const platform::Transform& transform, Direction direction);

    // Looks along forward with up as near to the given up as it can be. An up that is zero or
    // parallel to forward gives the shortest turn from +z instead; a zero forward gives no rotation.
    static glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up);
};

} // namespace ZendriGameplay
