/*
 * Answers what a body is touching and what a ray hits first. Contacts reads the manifolds as they
 * stand and does not flush, while Raycast flushes pending changes before it looks. Both get from a
 * Bullet object to a Collider through the user pointers and child order set when shapes and bodies
 * are built. Layers are checked per collider, because one body can hold colliders of several
 * layers.
 */
#include "platform/physics/PhysicsWorldDetail.h"

#include <cmath>

namespace platform
{

using namespace physics_detail;

namespace
{
// Keeps the end point finite: an infinite length times a zero direction component would give NaN.
constexpr float MAX_RAY_LENGTH = 1e6f;
// Manifolds keep points a little apart too; these count as touching.
constexpr float TOUCHING = 0.01f;

// The collider of a collision object's shape; a compound body's child by its index in the compound.
Collider* ColliderOf(const btCollisionObject& object, int childIndex)
{
    // A static collider or a trigger has its own object, so no child index is needed.
    if (object.getUserIndex() == OWNER_COLLIDER)
        return static_cast<Collider*>(object.getUserPointer());
    const btCollisionShape* shape = object.getCollisionShape();
    if (shape->isCompound())
    {
        const auto* compound = static_cast<const btCompoundShape*>(shape);
        // An index that names no child gives null, which the caller skips.
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes())
            return nullptr;
        shape = compound->getChildShape(childIndex);
    }
    // Reached with a compound's child or with the single shape of a body that has one solid
    // collider.
    return static_cast<Collider*>(shape->getUserPointer());
}
} // namespace

// Writes one entry per contact point, so a collider can appear several times. It stops when the
// span is full, and an empty span returns 0.
size_t PhysicsWorld::Contacts(const Rigidbody& body, uint32_t layerMask, std::span<ContactPoint> out) const
{
    const btRigidBody* native = body.NativeBody();
    if (!native || layerMask == 0)
        return 0;
    size_t count = 0;
    btDispatcher* dispatcher = m_world->getDispatcher();
    const int manifolds = dispatcher->getNumManifolds();
    for (int i = 0; i < manifolds && count < out.size(); ++i)
    {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(i);
        // The body may be on either side of a manifold; this flag picks the matching index, normal
        // and point below.
        const bool first = manifold->getBody0() == native;
        if (!first && manifold->getBody1() != native)
            continue;
        const btCollisionObject& other = *(first ? manifold->getBody1() : manifold->getBody0());
        for (int p = 0; p < manifold->getNumContacts() && count < out.size(); ++p)
        {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            // Penetrating points have a negative distance and pass; 0.005 apart also counts, 0.02
            // does not.
            if (point.getDistance() > TOUCHING)
                continue;
            Collider* collider = ColliderOf(other, first ? point.m_index1 : point.m_index0);
            if (!collider || collider->IsTrigger() || !((layerMask >> collider->m_layer) & 1u))
                continue;
            // Bullet's normal is on the second object, pointing at the first.
            ContactPoint& contact = out[count++];
            // Flipped when needed so that the normal points from the other collider towards this
            // body. The point is the one on the other collider's surface.
            contact.m_normal = ToGlm(first ? point.m_normalWorldOnB : -point.m_normalWorldOnB);
            contact.m_point = ToGlm(first ? point.getPositionWorldOnB() : point.getPositionWorldOnA());
            contact.m_distance = point.getDistance();
            contact.m_collider = collider;
        }
    }
    return count;
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& out, TriggerHits triggers)
{
    Flush();
    float length2 = glm::dot(direction, direction);
    // Written as a negated comparison so that a NaN distance is refused too.
    if (!(maxDistance > 0.0f) || length2 <= 0.0f || layerMask == 0)
        return false;
    const float length = std::min(maxDistance, MAX_RAY_LENGTH);
    // The direction need not be unit length; distances stay in world units.
    const glm::vec3 dir = direction / std::sqrt(length2);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);

    struct Nearest : btCollisionWorld::RayResultCallback
    {
        uint32_t m_mask = 0;
        bool m_triggers = true;
        const PhysicsWorld* m_world = nullptr;
        Collider* m_collider = nullptr;
        btVector3 m_normal{0, 0, 0};

        static Collider* HitCollider(const btCollisionWorld::LocalRayResult& r)
        {
            const btCollisionObject* o = r.m_collisionObject;
            if (o->getUserIndex() == OWNER_COLLIDER)
                return static_cast<Collider*>(o->getUserPointer());
            const btCollisionShape* shape = o->getCollisionShape();
            // For a compound, Bullet reports the child's index in the triangle field. Without that
            // information the compound's own null pointer is returned and the hit is dropped.
            if (shape->isCompound() && r.m_localShapeInfo)
                shape = static_cast<const btCompoundShape*>(shape)->getChildShape(
                    r.m_localShapeInfo->m_triangleIndex);
            return static_cast<Collider*>(shape->getUserPointer());
        }
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            PairFilter::Facts f =
                m_world->m_filter->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            // A coarse check: a body's layers are the union of its solid colliders'. With layers 0
            // and 3 (bits 9) and mask 8 the body passes, and addSingleResult then refuses hits on
            // the layer 0 child.
            return (f.m_layers & m_mask) != 0 && (m_triggers || !f.m_trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            Collider* c = HitCollider(r);
            if (!c || !((m_mask >> c->m_layer) & 1u) || (!m_triggers && c->IsTrigger()))
                return m_closestHitFraction;
            // Shortening the ray makes Bullet discard later hits that are further away, so the
            // last one accepted is the nearest.
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            m_collider = c;
            // A local normal is turned by the object's rotation to bring it into the world.
            m_normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
            return r.m_hitFraction;
        }
    } nearest;
    nearest.m_mask = layerMask;
    nearest.m_triggers = triggers == TriggerHits::COLLIDE;
    nearest.m_world = this;
    m_world->rayTest(from, to, nearest);
    if (!nearest.m_collider)
        return false;
    // The fraction is of the capped length: 0.25 of a ray 40 long is a distance of 10.
    out.m_distance = nearest.m_closestHitFraction * length;
    out.m_point = origin + dir * out.m_distance;
    out.m_normal = glm::normalize(ToGlm(nearest.m_normal));
    out.m_collider = nearest.m_collider;
    // Null when the hit collider is static.
    out.m_rigidbody = nearest.m_collider->m_body;
    return true;
}

} // namespace platform
