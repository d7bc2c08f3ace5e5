#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class Rigidbody;
class TypeRegistry;
} // namespace platform

// On the ragdoll of a crowd member: every body of its object tree, for wind and layer changes.
class RagDoll : public platform::Component
{
public:
    static constexpr float WIND_FORCE_SCALE = 30.0f;

    // A continuous force of WIND_FORCE_SCALE × wind on every body; none for a zero wind.
    void ApplyWindForce(const glm::vec3& wind);
    void SetLayer(int layer);
    const std::vector<platform::Ref<platform::Rigidbody>>& RigidBodies() const { return m_rigidBodies; }

    static void Register(platform::TypeRegistry& registry);

protected:
    void OnStart() override;

private:
    std::vector<platform::Ref<platform::Rigidbody>> m_rigidBodies;
};
