#pragma once

#include "sdk/BaseBehaviour.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// Spins its object about one axis of its world Euler angles.
class Rotate : public BaseBehaviour
{
public:
    enum class Axis
    {
        X = 0,
        Y = 1,
        Z = 2,
    };

    static void Register(platform::TypeRegistry& registry);

    Axis m_rotationAxis = Axis::X;
    float m_speed = 90.0f;         // degrees per second
    glm::vec3 m_eulerAngles{0.0f}; // degrees, in the order data writes rotations

protected:
    void OnStart() override;
    void OnUpdate(float deltaTime) override;
};

} // namespace ZendriCore
