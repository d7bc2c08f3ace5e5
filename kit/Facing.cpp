/*
 * Turns directions into vectors and rotations without keeping any state. LookRotation builds three
 * perpendicular axes from forward and up with two cross products and reads the quaternion off
 * them; a zero forward or a useless up leaves early, before a zero vector could be normalized.
 */
#include "kit/Facing.h"

#include "platform/core/Transform.h"
#include "platform/data/Registration.h"

#include <glm/gtx/quaternion.hpp>

namespace ZendriGameplay
{

void Facing::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Direction>({{"UP", Direction::UP},
                              {"DOWN", Direction::DOWN},
                              {"FORWARD", Direction::FORWARD},
                              {"BACKWARD", Direction::BACKWARD},
                              {"LEFT", Direction::LEFT},
                              {"RIGHT", Direction::RIGHT}});
}

glm::vec3 Facing::Along(const platform::Transform& transform, Direction direction)
{
    switch (direction)
    {
    case Direction::UP:
        return transform.Up();
    case Direction::DOWN:
        return -transform.Up();
    case Direction::FORWARD:
        return transform.Forward();
    case Direction::BACKWARD:
        return -transform.Forward();
    case Direction::LEFT:
        return -transform.Right();
    case Direction::RIGHT:
        return transform.Right();
    }
    // Reached only by a value outside the enum, such as a cast number.
    return glm::vec3(0.0f);
}

glm::quat Facing::LookRotation(const glm::vec3& forward, const glm::vec3& up)
{
    constexpr float EPSILON = 1e-6f;
    if (glm::dot(forward, forward) < EPSILON * EPSILON)
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = glm::normalize(forward);
    // The order of the operands matters: up +y and forward +z give right as +x. Swapped, they
    // would turn the result upside down.
    const glm::vec3 side = glm::cross(up, f);
    if (glm::dot(side, side) < EPSILON * EPSILON)
        return glm::rotation(glm::vec3(0, 0, 1), f);
    const glm::vec3 right = glm::normalize(side);
    const glm::vec3 trueUp = glm::cross(f, right);
    // The columns are where +x, +y and +z end up: looking along +x with +y up sends +x to -z.
    return glm::normalize(glm::quat_cast(glm::mat3(right, trueUp, f)));
}

} // namespace ZendriGameplay
