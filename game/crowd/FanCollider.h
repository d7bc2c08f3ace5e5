#pragma once

#include "platform/core/Component.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

// A trigger volume that blows wind on the crowd members inside it.
class FanCollider : public platform::Component
{
public:
    const glm::vec3& WindSpeed() const { return m_windSpeed; }

    static void Register(platform::TypeRegistry& registry);

private:
    glm::vec3 m_windSpeed{0.0f};
};
