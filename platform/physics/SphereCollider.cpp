/*
 * Turns a stored radius and an object scale into a Bullet sphere and its volume. Both go through
 * the same scaled radius, so the shape and the volume stay consistent.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/data/Registration.h"

#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace platform
{

namespace
{
constexpr float MIN_RADIUS = 0.005f;

// Absolute values keep mirrored scales usable: radius 0.5 with scale (1, -3, 2) gives 1.5. The
// floor keeps a zero scale from giving an empty sphere.
float ScaledRadius(float radius, const glm::vec3& scale)
{
    glm::vec3 s = glm::abs(scale);
    return std::max(std::abs(radius) * std::max({s.x, s.y, s.z}), MIN_RADIUS);
}
} // namespace

void SphereCollider::SetRadius(float radius)
{
    m_radius = radius;
    ShapeChanged();
}

std::unique_ptr<btConvexShape> SphereCollider::CreateShape(const glm::vec3& scale) const
{
    return std::make_unique<btSphereShape>(ScaledRadius(m_radius, scale));
}

float SphereCollider::Volume(const glm::vec3& scale) const
{
    float r = ScaledRadius(m_radius, scale);
    return 4.0f / 3.0f * glm::pi<float>() * r * r * r;
}

void SphereCollider::Register(TypeRegistry& registry)
{
    auto type = registry.Component<SphereCollider>("SphereCollider");
    type.Base<Collider>().Field("m_radius", &SphereCollider::m_radius);
}

} // namespace platform
