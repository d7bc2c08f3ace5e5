/*
 * Gives Bullet a box shape and a volume from edge lengths and the object's scale, and reports size
 * changes through ShapeChanged.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/data/Registration.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <algorithm>

namespace platform
{

namespace
{
constexpr float MIN_HALF_EXTENT = 0.005f;
constexpr float MARGIN = 0.04f;
} // namespace

void BoxCollider::SetSize(const glm::vec3& size)
{
    m_size = size;
    ShapeChanged();
}

std::unique_ptr<btConvexShape> BoxCollider::CreateShape(const glm::vec3& scale) const
{
    // Bullet takes half extents, and a mirrored scale must not make them negative. A size of (2,
    // 1, 0) at scale 1 gives (1, 0.5, 0.005), and the margin below shrinks to 0.0025.
    glm::vec3 half = glm::max(glm::abs(m_size * scale) * 0.5f, glm::vec3(MIN_HALF_EXTENT));
    auto box = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
    // The margin lies inside the box; thin boxes need a thinner one.
    box->setMargin(std::min(MARGIN, 0.5f * std::min({half.x, half.y, half.z})));
    return box;
}

float BoxCollider::Volume(const glm::vec3& scale) const
{
    // No minimum applies here, so a flat box has volume 0.
    glm::vec3 s = glm::abs(m_size * scale);
    return s.x * s.y * s.z;
}

void BoxCollider::Register(TypeRegistry& registry)
{
    auto type = registry.Component<BoxCollider>("BoxCollider");
    type.Base<Collider>().Field("m_size", &BoxCollider::m_size);
}

} // namespace platform
