/*
 * Ties a collider's lifetime and edits to the physics world. Enabling adds it and disabling or
 * destruction removes it, while setters store the value and mark the collider dirty, so no shape
 * is rebuilt here.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/physics/PhysicsWorld.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btConvexShape.h>

namespace platform
{

// Out of line: the members hold types only this file sees whole.
Collider::Collider() = default;

Collider::~Collider()
{
    if (m_id)
        m_world->Remove(*this, false);
}

void Collider::OnEnable()
{
    // Without a PhysicsWorld the collider stays out with m_id 0.
    if (auto* world = GetObject().GetEngine().FindSystem<PhysicsWorld>())
        world->Add(*this);
}

void Collider::OnDisable()
{
    if (m_id)
        m_world->Remove(*this, true);
}

void Collider::SetCenter(const glm::vec3& center)
{
    m_center = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger)
{
    m_isTrigger = trigger;
    ShapeChanged();
}

void Collider::ShapeChanged()
{
    if (m_id)
        m_world->MarkDirty(*this);
}

} // namespace platform
