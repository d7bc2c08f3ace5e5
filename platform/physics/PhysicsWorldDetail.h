#pragma once

// Shared by the physics world's sources only: conversions, owner tags and the world's filters.

#include "platform/core/Transform.h"
#include "platform/physics/CapsuleCollision.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <vector>

namespace platform
{
namespace physics_detail
{

constexpr float MIN_MASS = 1e-6f;
// Bullet multiplies the friction of the two sides; this on every collider gives 0.6 for every pair.
constexpr float FRICTION = 0.7745967f;

// Which kind of component a collision object's user pointer leads to.
enum Owner
{
    OWNER_BODY = 1,
    OWNER_COLLIDER = 2,
};

using Pose = Transform::Pose;

inline btVector3 ToBt(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
inline btQuaternion ToBt(const glm::quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
inline glm::vec3 ToGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
inline glm::quat ToGlm(const btQuaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform ToBt(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

// The collider's frame in the world: its object's pose moved to the scaled centre.
inline btTransform ColliderWorld(const Collider& c, const Pose& objectPose)
{
    return ToBt(objectPose.m_position + objectPose.m_rotation * (objectPose.m_scale * c.Center()),
                objectPose.m_rotation);
}

template <class T> void EraseValue(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

} // namespace physics_detail

// Kinematic bodies keep their pose of the step's start while it is solved, moving with the velocity
// SyncPoses gave them, and take their new pose after it; so every body is solved from the same moment
// and what they hold or push does not run a step ahead of them.
class PhysicsWorld::Dynamics : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar) override {}

    // (1 - damping) to the power of the step, for the last damping asked for.
    struct Power
    {
        btScalar m_damping = -1;
        btScalar m_step = 0;
        btScalar m_factor = 1;
        btScalar Of(btScalar damping, btScalar step)
        {
            if (damping != m_damping || step != m_step)
            {
                m_damping = damping;
                m_step = step;
                m_factor = btPow(btScalar(1) - damping, step);
            }
            return m_factor;
        }
    };

    // The predicted pose only widens a moving body's bounds, and only with swept bounds on; a
    // sleeping body's bounds are not refreshed, and it is predicted again in the first step it is awake.
    // The damping is the library's (no body uses its additional damping), with each power worked out
    // once for the run of bodies that share a damping instead of twice per body.
    void predictUnconstraintMotion(btScalar timeStep) override
    {
        Power linear, angular;
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
        {
            btRigidBody* body = m_nonStaticRigidBodies[i];
            if (body->isStaticOrKinematicObject())
                continue;
            body->setLinearVelocity(body->getLinearVelocity() *
                                    linear.Of(body->getLinearDamping(), timeStep));
            body->setAngularVelocity(body->getAngularVelocity() *
                                     angular.Of(body->getAngularDamping(), timeStep));
            if (body->isActive() && getDispatchInfo().m_useContinuous)
                body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        }
    }

    // Predictive contacts come only from bodies with a continuous-collision threshold; without one
    // the library would still predict every moving body's pose a second time to throw it away.
    void createPredictiveContacts(btScalar timeStep) override
    {
        if (getDispatchInfo().m_useContinuous)
            for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
                if (m_nonStaticRigidBodies[i]->getCcdSquareMotionThreshold() != 0)
                {
                    btDiscreteDynamicsWorld::createPredictiveContacts(timeStep);
                    return;
                }
        releasePredictiveContacts();
        for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
            m_nonStaticRigidBodies[i]->setHitFraction(1);
    }
};

// Trigger pairs never reach the contact solver: the world tests them itself after the step. Pairs
// with a capsule get the closed-form algorithms.
class PhysicsWorld::Dispatcher : public btCollisionDispatcher
{
public:
    explicit Dispatcher(btCollisionConfiguration* configuration) : btCollisionDispatcher(configuration)
    {
        m_capsules.Register(*this);
        m_capsules.RegisterBoxes(*this);
        setNearCallback(&Dispatcher::NearCallback);
    }
    // A pair of closed-form shapes without contacts whose bounds (as the step's start left them,
    // widened by the contact threshold) lie apart further than its reach would find nothing: it is
    // passed over. The rest go the library's way.
    static void NearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info)
    {
        if (pair.m_algorithm)
        {
            const btBroadphaseProxy& p0 = *pair.m_pProxy0;
            const btBroadphaseProxy& p1 = *pair.m_pProxy1;
            btScalar gap = 0;
            for (int i = 0; i < 3; ++i)
                gap = btMax(gap, btMax(p0.m_aabbMin[i] - p1.m_aabbMax[i], p1.m_aabbMin[i] - p0.m_aabbMax[i]));
            if (gap > 0)
            {
                const auto* a = static_cast<const btCollisionObject*>(p0.m_clientObject);
                const auto* b = static_cast<const btCollisionObject*>(p1.m_clientObject);
                if (CapsuleCollision::Idle(*pair.m_algorithm, a->getCollisionShape()->getShapeType(),
                                           b->getCollisionShape()->getShapeType(), gap))
                    return;
            }
        }
        defaultNearCallback(pair, dispatcher, info);
    }
    // Asked for every overlapping pair every step: it reads only the two collision objects.
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        if (IsTrigger(a) || IsTrigger(b))
            return false;
        if (!a->isActive() && !b->isActive())
            return false;
        return a->checkCollideWith(b) && b->checkCollideWith(a);
    }
    // Only a trigger's own collision object is built without contact response.
    static bool IsTrigger(const btCollisionObject* o)
    {
        return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
    }

private:
    CapsuleCollision m_capsules;
};

// Pairs the broadphase keeps: at least one side has a body, not both sides of the same body, layers
// that collide, and either a trigger or a dynamic body among them.
class PhysicsWorld::PairFilter : public btOverlapFilterCallback
{
public:
    explicit PairFilter(const PhysicsWorld& world) : m_world(world) {}

    struct Facts
    {
        const Rigidbody* m_body = nullptr;
        bool m_trigger = false;
        bool m_dynamic = false;
        uint32_t m_layers = 0;
        uint32_t m_collides = 0;
    };
    Facts Describe(const btCollisionObject* o) const
    {
        Facts f;
        if (o->getUserIndex() == physics_detail::OWNER_BODY)
        {
            const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
            f.m_body = body;
            f.m_dynamic = !body->IsKinematic();
            f.m_layers = body->m_layerBits;
            f.m_collides = body->m_collidesBits;
        }
        else if (o->getUserIndex() == physics_detail::OWNER_COLLIDER)
        {
            const auto* c = static_cast<const Collider*>(o->getUserPointer());
            f.m_body = c->m_body;
            f.m_trigger = c->m_isTrigger;
            f.m_layers = 1u << c->m_layer;
            f.m_collides = m_world.CollidesMask(c->m_layer);
        }
        return f;
    }
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override
    {
        Facts a = Describe(static_cast<const btCollisionObject*>(p0->m_clientObject));
        Facts b = Describe(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.m_body && !b.m_body)
            return false;
        if (a.m_body == b.m_body)
            return false;
        if (a.m_body && b.m_body && !a.m_trigger && !b.m_trigger && a.m_body->m_collisionGroup != 0 &&
            a.m_body->m_collisionGroup == b.m_body->m_collisionGroup)
            return false;
        if (!a.m_trigger && !b.m_trigger && !a.m_dynamic && !b.m_dynamic)
            return false;
        return (a.m_layers & b.m_collides) != 0;
    }

private:
    const PhysicsWorld& m_world;
};

} // namespace platform
