/*
 * Casts a ray through the Bullet world and reports the nearest collider that passes a layer mask
 * and a trigger choice. Filtering runs twice: first on the whole collision object, with the facts
 * the pair filter also uses, then on the single collider that was hit. The callback keeps the best
 * hit so far, and the result is built from it once the cast is over.
 */
#include "platform/physics/PhysicsWorldDetail.h"

#include <cmath>

namespace platform
{

using namespace physics_detail;

namespace
{
// Keeps the ray's end point finite: an infinite maxDistance becomes 1e6.
constexpr float MAX_RAY_LENGTH = 1e6f;
} // namespace

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& out, TriggerHits triggers)
{
    Flush();
    float length2 = glm::dot(direction, direction);
    // Written as a negated comparison so that a NaN distance is refused too. A zero direction
    // cannot be normalised below.
    if (!(maxDistance > 0.0f) || length2 <= 0.0f || layerMask == 0)
        return false;
    const float length = std::min(maxDistance, MAX_RAY_LENGTH);
    const glm::vec3 dir = direction / std::sqrt(length2);
    const btVector3 from = ToBt(origin), to = ToBt(origin + dir * length);

    struct Nearest : btCollisionWorld::RayResultCallback
    {
        uint32_t m_mask = 0;
        bool m_triggers = true;
        const PhysicsWorld* m_world = nullptr;
        Collider* m_collider = nullptr;
        btVector3 m_normal{0, 0, 0};

        // A collider with its own collision object is named by that object's user pointer. A
        // body's object leads to the Rigidbody instead, so the collider is read from the shape
        // hit; for a compound, Bullet passes the child's index in m_triangleIndex.
        static Collider* HitCollider(const btCollisionWorld::LocalRayResult& r)
        {
            const btCollisionObject* o = r.m_collisionObject;
            if (o->getUserIndex() == OWNER_COLLIDER)
                return static_cast<Collider*>(o->getUserPointer());
            const btCollisionShape* shape = o->getCollisionShape();
            if (shape->isCompound() && r.m_localShapeInfo)
                shape = static_cast<const btCompoundShape*>(shape)->getChildShape(
                    r.m_localShapeInfo->m_triangleIndex);
            return static_cast<Collider*>(shape->getUserPointer());
        }
        // A coarse test, because a body's layer bits are the union over its solid colliders. With
        // colliders on layers 0 and 3 the bits are 9, so mask 8 lets the body through even when
        // the ray meets the layer 0 collider; addSingleResult then turns that hit down.
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            PairFilter::Facts f =
                m_world->m_filter->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return (f.m_layers & m_mask) != 0 && (m_triggers || !f.m_trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            Collider* c = HitCollider(r);
            // Handing back the unchanged fraction leaves the search range as it was, so a refused
            // hit does not hide what lies behind it.
            if (!c || !((m_mask >> c->m_layer) & 1u) || (!m_triggers && c->IsTrigger()))
                return m_closestHitFraction;
            m_closestHitFraction = r.m_hitFraction;
            m_collisionObject = r.m_collisionObject;
            m_collider = c;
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
    // The fraction is of the capped length, and dir has unit length: 0.25 along a 40 unit ray is a
    // distance of 10.
    out.m_distance = nearest.m_closestHitFraction * length;
    out.m_point = origin + dir * out.m_distance;
    out.m_normal = glm::normalize(ToGlm(nearest.m_normal));
    out.m_collider = nearest.m_collider;
    out.m_rigidbody = nearest.m_collider->m_body;
    return true;
}

} // namespace platform
