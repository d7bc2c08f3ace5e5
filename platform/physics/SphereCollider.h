#pragma once

#include "platform/physics/Collider.h"

namespace platform
{

// The radius scales with the largest component of the object's scale.
class SphereCollider : public Collider
{
public:
    float Radius() const { return m_radius; }
    void SetRadius(float radius);

    static void Register(TypeRegistry& registry);

protected:
    std::unique_ptr<btConvexShape> CreateShape(const glm::vec3& scale) const override;
    float Volume(const glm::vec3& scale) const override;

private:
    float m_radius = 0.5f;
};

} // namespace platform
