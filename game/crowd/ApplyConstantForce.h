#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace platform
{
class Rigidbody;
class TypeRegistry;
} // namespace platform

// Pushes the body on its own object with a continuous force every physics step.
class ApplyConstantForce : public platform::Component
{
public:
    const glm::vec3& Force() const { return m_force; }
    void SetForce(const glm::vec3& force) { m_force = force; }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnStart() override;
    void OnPhysicsStep(float step) override;

private:
    glm::vec3 m_force{0.0f};
    platform::Ref<platform::Rigidbody> m_rigidBody;
};
