#pragma once

#include "sdk/BaseBehaviour.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

namespace ZendriCore
{

// Moves its object back and forth along one world axis around where it started.
class Oscillate : public BaseBehaviour
{
public:
    enum class Axis
    {
        X = 0,
        Y = 1,
        Z = 2,
    };

    static void Register(platform::TypeRegistry& registry);

    Axis m_oscillationAxis = Axis::X;
    float m_magnitude = 40.0f; // world units
    float m_frequency = 0.25f; // cycles per second
    float m_phase = 0.0f;      // degrees
    glm::vec3 m_startPosition{0.0f};
    float m_angle = 0.0f; // radians

protected:
    void OnStart() override;
    void OnUpdate(float deltaTime) override;
};

} // namespace ZendriCore
