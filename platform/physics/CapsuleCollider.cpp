/*
 * Gives Bullet a capsule and its volume from a radius, a full height and an axis. Both go through
 * Scaled, so shape and volume agree under uneven scale, and the setters report changes through
 * ShapeChanged.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/data/Registration.h"

#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <algorithm>
#include <glm/gtc/constants.hpp>

namespace platform
{

namespace
{
constexpr float MIN_RADIUS = 0.005f;

struct Dimensions
{
    float m_radius;
    float m_cylinder; // length of the straight part between the caps
};

// A radius of 0.5 and height of 2 along y at scale (1, 2, 3) give a radius of 1.5 and a cylinder
// of 2 * 2 - 3 = 1.
Dimensions Scaled(float radius, float height, int axis, const glm::vec3& scale)
{
    glm::vec3 s = glm::abs(scale);
    // The caps must stay round, so the larger of the two scales across the axis sets the radius.
    float across = std::max(s[(axis + 1) % 3], s[(axis + 2) % 3]);
    float r = std::max(std::abs(radius) * across, MIN_RADIUS);
    // The height includes both caps; when they use it all up the cylinder is 0 and a sphere
    // remains.
    return {r, std::max(std::abs(height) * s[axis] - 2.0f * r, 0.0f)};
}
} // namespace

void CapsuleCollider::SetRadius(float radius)
{
    m_radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height)
{
    m_height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(Direction direction)
{
    m_direction = direction;
    ShapeChanged();
}

std::unique_ptr<btConvexShape> CapsuleCollider::CreateShape(const glm::vec3& scale) const
{
    Dimensions d = Scaled(m_radius, m_height, static_cast<int>(m_direction), scale);
    switch (m_direction)
    {
    case Direction::X_AXIS:
        return std::make_unique<btCapsuleShapeX>(d.m_radius, d.m_cylinder);
    case Direction::Z_AXIS:
        return std::make_unique<btCapsuleShapeZ>(d.m_radius, d.m_cylinder);
    case Direction::Y_AXIS:
        break;
    }
    // Bullet's plain capsule stands along y.
    return std::make_unique<btCapsuleShape>(d.m_radius, d.m_cylinder);
}

float CapsuleCollider::Volume(const glm::vec3& scale) const
{
    Dimensions d = Scaled(m_radius, m_height, static_cast<int>(m_direction), scale);
    float area = glm::pi<float>() * d.m_radius * d.m_radius;
    // The two caps together make one sphere, whose 4/3 pi r^3 is written as 4/3 of the circle's
    // area times r.
    return area * d.m_cylinder + 4.0f / 3.0f * area * d.m_radius;
}

void CapsuleCollider::Register(TypeRegistry& registry)
{
    registry.Enum<Direction>(
        {{"X_AXIS", Direction::X_AXIS}, {"Y_AXIS", Direction::Y_AXIS}, {"Z_AXIS", Direction::Z_AXIS}});
    auto type = registry.Component<CapsuleCollider>("CapsuleCollider");
    type.Base<Collider>()
        .Field("m_radius", &CapsuleCollider::m_radius)
        .Field("m_height", &CapsuleCollider::m_height)
        .Field("m_direction", &CapsuleCollider::m_direction);
}

} // namespace platform
