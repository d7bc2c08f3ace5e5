#include "platform/physics/PhysicsWorld.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/JointConstraint.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionShapes/btEmptyShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace platform
{

PhysicsWorld* PhysicsWorld::s_current = nullptr;

namespace
{
constexpr float GRAVITY_Y = -9.81f;
constexpr float MIN_MASS = 1e-6f;
constexpr float MAX_RAY_LENGTH = 1e6f;
// Bullet multiplies the friction of the two sides; this on every collider gives 0.6 for every pair.
constexpr float FRICTION = 0.7745967f;
constexpr float SLEEP_LINEAR = 0.1f;
constexpr float SLEEP_ANGULAR = 0.1f;
constexpr float POSE_EPSILON = 1e-5f;

// Which kind of component a collision object's user pointer leads to.
enum Owner
{
    OWNER_BODY = 1,
    OWNER_COLLIDER = 2,
};

using Pose = PhysicsPose;

// The world pose of a transform in one walk up its parents (the same arithmetic as Transform's).
Pose WorldPose(const Transform& t)
{
    Pose p{t.LocalPosition(), t.LocalRotation(), t.LocalScale(), 0};
    for (const Transform* q = t.Parent(); q; q = q->Parent())
    {
        p.m_position = q->LocalPosition() + q->LocalRotation() * (q->LocalScale() * p.m_position);
        p.m_rotation = q->LocalRotation() * p.m_rotation;
        p.m_scale *= q->LocalScale();
        ++p.m_depth;
    }
    return p;
}

btVector3 ToBt(const glm::vec3& v)
{
    return btVector3(v.x, v.y, v.z);
}
btQuaternion ToBt(const glm::quat& q)
{
    return btQuaternion(q.x, q.y, q.z, q.w);
}
glm::vec3 ToGlm(const btVector3& v)
{
    return glm::vec3(v.x(), v.y(), v.z());
}
glm::quat ToGlm(const btQuaternion& q)
{
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}
btTransform ToBt(const glm::vec3& position, const glm::quat& rotation)
{
    return btTransform(ToBt(rotation), ToBt(position));
}

// The collider's frame in the world: its object's pose moved to the scaled centre.
btTransform ColliderWorld(const Collider& c, const Pose& objectPose)
{
    return ToBt(objectPose.m_position + objectPose.m_rotation * (objectPose.m_scale * c.Center()),
                objectPose.m_rotation);
}

bool Near(const btTransform& a, const btTransform& b)
{
    if ((a.getOrigin() - b.getOrigin()).length2() > POSE_EPSILON * POSE_EPSILON)
        return false;
    const btMatrix3x3& m = a.getBasis();
    const btMatrix3x3& n = b.getBasis();
    for (int i = 0; i < 3; ++i)
        if ((m[i] - n[i]).length2() > POSE_EPSILON * POSE_EPSILON)
            return false;
    return true;
}

uint64_t PairKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// Drag per second as a share of velocity kept per step, expressed the way the solver damps.
btScalar Damping(float drag)
{
    if (drag <= 0.0f)
        return 0;
    const double dt = Time::FIXED_STEP;
    double keptPerStep = 1.0 / (1.0 + dt * drag);
    return static_cast<btScalar>(1.0 - std::pow(keptPerStep, 1.0 / dt));
}

bool ShapesOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(a, b, &simplex, &depth);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult && result.m_distance < 0;
}
} // namespace

// ---------------------------------------------------------------- filters

// Kinematic bodies keep their pose of the step's start while it is solved, moving with the velocity
// SyncPoses gave them, and take their new pose after it; so every body is solved from the same moment
// and what they hold or push does not run a step ahead of them.
class PhysicsWorld::Dynamics : public btDiscreteDynamicsWorld
{
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

protected:
    void saveKinematicState(btScalar) override {}
};

// Trigger pairs never reach the contact solver: the world tests them itself after the step.
class PhysicsWorld::Dispatcher : public btCollisionDispatcher
{
public:
    using btCollisionDispatcher::btCollisionDispatcher;
    bool needsCollision(const btCollisionObject* a, const btCollisionObject* b) override
    {
        if (IsTrigger(a) || IsTrigger(b))
            return false;
        return btCollisionDispatcher::needsCollision(a, b);
    }
    static bool IsTrigger(const btCollisionObject* o)
    {
        return o->getUserIndex() == OWNER_COLLIDER &&
               static_cast<Collider*>(o->getUserPointer())->IsTrigger();
    }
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
        if (o->getUserIndex() == OWNER_BODY)
        {
            const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
            f.m_body = body;
            f.m_dynamic = !body->IsKinematic();
            f.m_layers = body->m_layerBits;
            f.m_collides = body->m_collidesBits;
        }
        else if (o->getUserIndex() == OWNER_COLLIDER)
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

// Colliders of different layers inside one compound shape: each child pair is filtered by its layers.
bool PhysicsWorld::ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    if (!s_current || !ca || !cb)
        return true;
    return (s_current->CollidesMask(ca->m_layer) >> cb->m_layer) & 1u;
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine)
{
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<Dispatcher>(m_configuration.get());
    m_broadphase = std::make_unique<btDbvtBroadphase>();
    m_filter = std::make_unique<PairFilter>(*this);
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_world = std::make_unique<Dynamics>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                         m_configuration.get());
    m_world->setGravity(btVector3(0, GRAVITY_Y, 0));
    // Static colliders and triggers are moved by hand; only moving bodies need their bounds refreshed.
    m_world->setForceUpdateAllAabbs(false);
    for (int i = 0; i < LayerTable::COUNT; ++i)
        for (int j = 0; j < LayerTable::COUNT; ++j)
            if (m_engine.Layers().Collides(i, j))
                m_layerMasks[i] |= 1u << j;
    s_current = this;
    gCompoundChildShapePairCallback = &PhysicsWorld::ChildPairFilter;
    gCompoundCompoundChildShapePairCallback = &PhysicsWorld::ChildPairFilter;
}

PhysicsWorld::~PhysicsWorld()
{
    while (!m_joints.empty())
        Remove(*m_joints.back());
    while (!m_colliders.empty())
        Remove(*m_colliders.back(), false);
    while (!m_bodies.empty())
        Remove(*m_bodies.back(), false);
    m_world.reset();
    m_retiredShapes.clear();
    if (s_current == this)
    {
        s_current = nullptr;
        gCompoundChildShapePairCallback = nullptr;
        gCompoundCompoundChildShapePairCallback = nullptr;
    }
}

glm::vec3 PhysicsWorld::Gravity() const
{
    return ToGlm(m_world->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity)
{
    m_world->setGravity(ToBt(gravity));
    for (Rigidbody* b : m_bodies)
        if (b->m_body && b->m_useGravity && !b->m_isKinematic)
        {
            b->m_body->setGravity(ToBt(gravity));
            b->m_body->activate(true);
        }
}

// ---------------------------------------------------------------- membership

namespace
{
template <class T> void EraseValue(std::vector<T*>& list, T* item)
{
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}
} // namespace

void PhysicsWorld::MarkDirty(Rigidbody& body)
{
    if (!body.m_dirty)
    {
        body.m_dirty = true;
        m_dirtyBodies.push_back(&body);
    }
}

void PhysicsWorld::MarkDirty(Collider& collider)
{
    if (!collider.m_dirty)
    {
        collider.m_dirty = true;
        m_dirtyColliders.push_back(&collider);
    }
}

void PhysicsWorld::MarkDirty(ConfigurableJoint& joint)
{
    if (!joint.m_dirty)
    {
        joint.m_dirty = true;
        m_dirtyJoints.push_back(&joint);
    }
}

void PhysicsWorld::Add(Rigidbody& body)
{
    body.m_world = this;
    body.m_transform = &body.GetTransform();
    body.m_registered = true;
    body.m_slot = m_bodies.size();
    m_bodies.push_back(&body);
    MarkDirty(body);
    // Colliders below it that belonged to a body further up (or to none) now belong to it.
    for (Collider* c : body.GetObject().GetComponentsInChildren<Collider>())
        if (c->m_id)
            MarkDirty(*c);
}

void PhysicsWorld::Remove(Rigidbody& body, bool live)
{
    for (ConfigurableJoint* j : m_joints)
        if (j->m_constraint && (&j->m_constraint->getRigidBodyA() == body.m_body.get() ||
                                &j->m_constraint->getRigidBodyB() == body.m_body.get()))
        {
            DropConstraint(*j);
            MarkDirty(*j);
        }
    if (body.m_body)
    {
        body.m_velocity = ToGlm(body.m_body->getLinearVelocity());
        body.m_angularVelocity = ToGlm(body.m_body->getAngularVelocity());
        m_world->removeRigidBody(body.m_body.get());
    }
    for (Collider* c : body.m_colliders)
    {
        c->m_body = nullptr;
        c->m_childIndex = -1;
        if (live)
            MarkDirty(*c); // finds its new owner, or becomes static, at the next step
    }
    body.m_colliders.clear();
    body.m_body.reset();
    body.m_compound.reset();
    body.m_empty.reset();
    EraseFromSlots(m_bodies, body);
    if (body.m_dirty)
        EraseValue(m_dirtyBodies, &body);
    body.m_dirty = false;
    body.m_registered = false;
    body.m_world = nullptr;
}

void PhysicsWorld::Add(Collider& collider)
{
    collider.m_world = this;
    collider.m_id = m_nextId++;
    collider.m_slot = m_colliders.size();
    collider.m_layer = collider.GetObject().Layer();
    m_colliders.push_back(&collider);
    m_byId[collider.m_id] = &collider;
    MarkDirty(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool live)
{
    // Its pairs end now, while it can still be read (in a teardown nobody is told).
    std::vector<Side> others;
    const Side self = live ? SideOf(collider) : Side{&collider, nullptr};
    for (size_t i = 0; i < m_pairs.size();)
    {
        uint32_t lo = uint32_t(m_pairs[i] >> 32), hi = uint32_t(m_pairs[i]);
        if (lo != collider.m_id && hi != collider.m_id)
        {
            ++i;
            continue;
        }
        if (live)
            others.push_back(SideOf(*m_byId.at(lo == collider.m_id ? hi : lo)));
        m_pairs[i] = m_pairs.back();
        m_pairs.pop_back();
    }
    if (Rigidbody* body = collider.m_body)
    {
        EraseValue(body->m_colliders, &collider);
        MarkDirty(*body);
    }
    if (collider.m_object)
    {
        m_world->removeCollisionObject(collider.m_object.get());
        collider.m_object.reset();
    }
    if (collider.m_shape)
        m_retiredShapes.push_back(std::move(collider.m_shape));
    EraseFromSlots(m_colliders, collider);
    if (collider.m_dirty)
        EraseValue(m_dirtyColliders, &collider);
    m_byId.erase(collider.m_id);
    collider.m_dirty = false;
    collider.m_id = 0;
    collider.m_body = nullptr;
    collider.m_childIndex = -1;
    collider.m_world = nullptr;
    std::sort(others.begin(), others.end(),
              [](const Side& a, const Side& b) { return a.m_collider->m_id < b.m_collider->m_id; });
    for (const Side& other : others)
        Deliver(self, other, false);
}

void PhysicsWorld::Add(ConfigurableJoint& joint)
{
    joint.m_world = this;
    joint.m_registered = true;
    joint.m_slot = m_joints.size();
    m_joints.push_back(&joint);
    MarkDirty(joint);
}

void PhysicsWorld::Remove(ConfigurableJoint& joint)
{
    DropConstraint(joint);
    EraseFromSlots(m_joints, joint);
    if (joint.m_dirty)
        EraseValue(m_dirtyJoints, &joint);
    joint.m_dirty = false;
    joint.m_registered = false;
    joint.m_world = nullptr;
}

// ---------------------------------------------------------------- building

void PhysicsWorld::Flush()
{
    if (m_dirtyColliders.empty() && m_dirtyBodies.empty() && m_dirtyJoints.empty())
    {
        m_retiredShapes.clear(); // no body is left that still uses one
        return;
    }
    std::vector<Collider*> colliders;
    colliders.swap(m_dirtyColliders);
    for (Collider* c : colliders)
    {
        c->m_dirty = false;
        Rehome(*c);
    }
    std::vector<Rigidbody*> bodies;
    bodies.swap(m_dirtyBodies);
    for (Rigidbody* b : bodies)
    {
        b->m_dirty = false;
        Rebuild(*b);
    }
    std::vector<ConfigurableJoint*> joints;
    joints.swap(m_dirtyJoints);
    for (ConfigurableJoint* j : joints)
    {
        j->m_dirty = false;
        Rebuild(*j);
    }
    m_retiredShapes.clear();
}

void PhysicsWorld::Rehome(Collider& c)
{
    // The nearest body at or above the collider's object.
    Rigidbody* body = nullptr;
    for (const Transform* t = &c.GetTransform(); t && !body; t = t->Parent())
        for (Rigidbody* candidate : t->GetObject().GetComponents<Rigidbody>())
            if (candidate->m_registered)
            {
                body = candidate;
                break;
            }
    if (c.m_body != body)
    {
        if (c.m_body)
        {
            EraseValue(c.m_body->m_colliders, &c);
            MarkDirty(*c.m_body);
        }
        c.m_body = body;
        c.m_childIndex = -1;
        if (body)
            body->m_colliders.push_back(&c);
    }
    const Pose pose = WorldPose(c.GetTransform());
    c.m_layer = c.GetObject().Layer();
    c.m_builtScale = pose.m_scale;
    if (c.m_shape)
        m_retiredShapes.push_back(std::move(c.m_shape));
    c.m_shape = c.CreateShape(pose.m_scale);
    c.m_shape->setUserPointer(&c);
    if (c.m_object)
    {
        m_world->removeCollisionObject(c.m_object.get());
        c.m_object.reset();
    }
    if (body)
        MarkDirty(*body);
    if (!body || c.m_isTrigger)
    {
        c.m_object = std::make_unique<btCollisionObject>();
        c.m_object->setCollisionShape(c.m_shape.get());
        c.m_object->setUserPointer(&c);
        c.m_object->setUserIndex(OWNER_COLLIDER);
        c.m_object->setFriction(FRICTION);
        int flags = btCollisionObject::CF_STATIC_OBJECT;
        if (c.m_isTrigger)
            flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.m_object->setCollisionFlags(flags);
        // Never simulated: keeps the world from refreshing its bounds every step.
        c.m_object->setActivationState(ISLAND_SLEEPING);
        c.m_inBodyObject = ColliderWorld(c, pose); // for a static one: its world frame
        c.m_object->setWorldTransform(c.m_inBodyObject);
        m_world->addCollisionObject(c.m_object.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::PlaceOwnObject(Collider& c, const btTransform& world)
{
    c.m_object->setWorldTransform(world);
    m_world->updateSingleAabb(c.m_object.get());
}

void PhysicsWorld::Teleported(Rigidbody& b)
{
    m_world->updateSingleAabb(b.m_body.get());
    for (Collider* c : b.m_colliders)
        if (c->m_object)
            PlaceOwnObject(*c, b.m_body->getWorldTransform() * c->m_inBody);
    const Pose pose = WorldPose(b.GetTransform());
    b.m_syncedPosition = pose.m_position;
    b.m_syncedRotation = pose.m_rotation;
}

void PhysicsWorld::Rebuild(Rigidbody& b)
{
    const Pose pose = WorldPose(b.GetTransform());
    const btTransform objectWorld = ToBt(pose.m_position, pose.m_rotation);
    const btTransform worldToObject = objectWorld.inverse();
    b.m_pose = pose;

    std::vector<Collider*> solids;
    b.m_layerBits = 0;
    b.m_collidesBits = 0;
    for (Collider* c : b.m_colliders)
    {
        c->m_inBodyObject = worldToObject * ColliderWorld(*c, WorldPose(c->GetTransform()));
        c->m_childIndex = -1;
        if (c->m_isTrigger)
            continue;
        solids.push_back(c);
        b.m_layerBits |= 1u << c->m_layer;
        b.m_collidesBits |= CollidesMask(c->m_layer);
    }

    // Out of the world before its shape changes; the old compound lives until the new one is set.
    if (b.m_body)
        m_world->removeRigidBody(b.m_body.get());
    std::unique_ptr<btCompoundShape> oldCompound = std::move(b.m_compound);
    const float mass = std::max(b.m_mass, MIN_MASS);
    btCollisionShape* shape = nullptr;
    btVector3 inertia(0, 0, 0);
    if (solids.empty())
    {
        if (!b.m_empty)
            b.m_empty = std::make_unique<btEmptyShape>();
        shape = b.m_empty.get();
        b.m_centerOfMass = btTransform::getIdentity();
        inertia = btVector3(1, 1, 1) * (0.1f * mass); // a ball of radius 0.5
    }
    else if (solids.size() == 1)
    {
        // The body's frame is the collider's own: its centre is the centre of mass.
        shape = solids[0]->m_shape.get();
        b.m_centerOfMass = solids[0]->m_inBodyObject;
        shape->calculateLocalInertia(mass, inertia);
    }
    else
    {
        b.m_compound = std::make_unique<btCompoundShape>(solids.size() > 8, int(solids.size()));
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (Collider* c : solids)
        {
            b.m_compound->addChildShape(c->m_inBodyObject, c->m_shape.get());
            masses.push_back(c->Volume(c->m_builtScale));
            volume += masses.back();
        }
        for (btScalar& m : masses)
            m = volume > 0 ? m / volume * mass : mass / btScalar(masses.size());
        btTransform principal;
        b.m_compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < int(solids.size()); ++i)
        {
            b.m_compound->updateChildTransform(i, toPrincipal * solids[i]->m_inBodyObject, false);
            solids[i]->m_childIndex = i;
        }
        b.m_compound->recalculateLocalAabb();
        b.m_compound->setUserPointer(nullptr);
        b.m_centerOfMass = principal;
        shape = b.m_compound.get();
    }
    b.m_inertia = inertia;
    const btTransform toBody = b.m_centerOfMass.inverse();
    for (Collider* c : b.m_colliders)
        c->m_inBody = toBody * c->m_inBodyObject;

    const btTransform bodyWorld = objectWorld * b.m_centerOfMass;
    const bool kinematic = b.m_isKinematic;
    if (!b.m_body)
    {
        btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, shape,
                                                      kinematic ? btVector3(0, 0, 0) : inertia);
        info.m_friction = FRICTION;
        b.m_body = std::make_unique<btRigidBody>(info);
        b.m_body->setUserPointer(&b);
        b.m_body->setUserIndex(OWNER_BODY);
        b.m_body->setLinearVelocity(ToBt(b.m_velocity));
        b.m_body->setAngularVelocity(ToBt(b.m_angularVelocity));
    }
    else
    {
        b.m_body->setCollisionShape(shape);
        b.m_body->setMassProps(kinematic ? 0 : mass, kinematic ? btVector3(0, 0, 0) : inertia);
    }
    btRigidBody& rb = *b.m_body;
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.m_kinematicTarget = bodyWorld;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    oldCompound.reset();
    rb.setCollisionFlags(flags);
    rb.setCenterOfMassTransform(bodyWorld);
    rb.setInterpolationWorldTransform(bodyWorld);
    rb.setFlags(b.m_useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                               : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setDamping(Damping(b.m_drag), Damping(b.m_angularDrag));
    rb.setAngularFactor(
        btVector3(b.m_freezeRotationX ? 0 : 1, b.m_freezeRotationY ? 0 : 1, b.m_freezeRotationZ ? 0 : 1));
    rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    m_world->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b.m_useGravity)
        rb.setGravity(btVector3(0, 0, 0));
    else if (!kinematic)
        rb.setGravity(m_world->getGravity());
    if (kinematic)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
    {
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    b.m_syncedPosition = pose.m_position;
    b.m_syncedRotation = pose.m_rotation;

    b.m_hasTriggers = false;
    for (Collider* c : b.m_colliders)
        if (c->m_object)
        {
            PlaceOwnObject(*c, bodyWorld * c->m_inBody);
            b.m_hasTriggers = true;
        }
    for (ConfigurableJoint* j : m_joints)
        if (&j->GetObject() == &b.GetObject() || j->m_connectedBody.Get() == &b)
            MarkDirty(*j);
}

void PhysicsWorld::DropConstraint(ConfigurableJoint& joint)
{
    if (!joint.m_constraint)
        return;
    m_world->removeConstraint(joint.m_constraint.get());
    joint.m_constraint->getRigidBodyA().activate(true);
    if (&joint.m_constraint->getRigidBodyB() != &btTypedConstraint::getFixedBody())
        joint.m_constraint->getRigidBodyB().activate(true);
    joint.m_constraint.reset();
}

void PhysicsWorld::Rebuild(ConfigurableJoint& j)
{
    DropConstraint(j);
    Rigidbody* own = j.GetObject().GetComponent<Rigidbody>();
    if (!own || !own->m_body)
        return;
    Rigidbody* other = j.m_connectedBody.Get();
    if (other && !other->m_body)
        other = nullptr;
    if ((j.m_hasConnectedBody && !other) || other == own)
        return; // the connected body is gone: the joint holds nothing until one is connected
    if (j.m_xMotion == ConfigurableJoint::Motion::FREE && j.m_yMotion == ConfigurableJoint::Motion::FREE &&
        j.m_zMotion == ConfigurableJoint::Motion::FREE)
        return;
    if (j.m_autoConfigureConnectedAnchor && !j.m_configured)
        j.ConfigureConnectedAnchor();

    const Pose ownPose = WorldPose(own->GetTransform());
    const btVector3 pivotA = own->m_centerOfMass.inverse() * ToBt(ownPose.m_scale * j.m_anchor);
    btVector3 pivotB = ToBt(j.m_connectedAnchor);
    if (other)
        pivotB = other->m_centerOfMass.inverse() *
                 ToBt(WorldPose(other->GetTransform()).m_scale * j.m_connectedAnchor);

    glm::vec3 x = glm::normalize(j.m_axis);
    glm::vec3 z = glm::cross(x, j.m_secondaryAxis);
    if (glm::any(glm::isnan(x)) || glm::dot(z, z) < 1e-12f)
    {
        x = glm::vec3(1, 0, 0);
        z = glm::vec3(0, 0, 1);
    }
    z = glm::normalize(z);
    glm::vec3 y = glm::cross(z, x);
    btMatrix3x3 axes(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    axes = own->m_centerOfMass.getBasis().transpose() * axes;

    auto motion = [](ConfigurableJoint::Motion m) { return static_cast<JointConstraint::Motion>(m); };
    btRigidBody& bodyB = other ? *other->m_body : btTypedConstraint::getFixedBody();
    j.m_constraint = std::make_unique<JointConstraint>(
        *own->m_body, bodyB, pivotA, pivotB, axes,
        std::array<JointConstraint::Motion, 3>{motion(j.m_xMotion), motion(j.m_yMotion), motion(j.m_zMotion)},
        j.m_linearLimit.m_limit);
    m_world->addConstraint(j.m_constraint.get(), !j.m_enableCollision);
    own->m_body->activate(true);
    if (other)
        other->m_body->activate(true);
}

// ---------------------------------------------------------------- the step

void PhysicsWorld::PhysicsStep(double step)
{
    DetectChanges();
    Flush();
    SyncPoses(step);
    ApplyQueued(step);
    m_world->stepSimulation(btScalar(step), 0, btScalar(step));
    WriteBack();
    UpdateTriggers();
}

void PhysicsWorld::DetectChanges()
{
    for (int i = 0; i < LayerTable::COUNT; ++i)
    {
        uint32_t mask = 0;
        for (int j = 0; j < LayerTable::COUNT; ++j)
            if (m_engine.Layers().Collides(i, j))
                mask |= 1u << j;
        m_layerMasks[i] = mask;
    }
    // Each body's pose once per step; SyncPoses uses it after the flush.
    for (Rigidbody* b : m_bodies)
        b->m_pose = WorldPose(*b->m_transform);
    m_triggerCount = 0;
    for (Collider* c : m_colliders)
    {
        m_triggerCount += c->m_isTrigger ? 1 : 0;
        if (c->m_dirty)
            continue;
        Rigidbody* body = c->m_body;
        const bool onBody = body && &body->GetObject() == &c->GetObject();
        const Pose pose = onBody ? body->m_pose : WorldPose(c->GetTransform());
        if (c->GetObject().Layer() != c->m_layer || pose.m_scale != c->m_builtScale)
        {
            MarkDirty(*c);
            continue;
        }
        if (!body)
        {
            // Static colliders follow their transform.
            btTransform world = ColliderWorld(*c, pose);
            if (!(world == c->m_inBodyObject))
            {
                c->m_inBodyObject = world;
                PlaceOwnObject(*c, world);
            }
        }
        else if (!onBody && !body->m_dirty)
        {
            // A collider below its body that moved relative to it.
            const Pose& bodyPose = body->m_pose;
            btTransform now =
                ToBt(bodyPose.m_position, bodyPose.m_rotation).inverse() * ColliderWorld(*c, pose);
            if (!Near(now, c->m_inBodyObject))
                MarkDirty(*body);
        }
    }
}

void PhysicsWorld::SyncPoses(double step)
{
    for (Rigidbody* b : m_bodies)
    {
        if (!b->m_body)
            continue;
        const Pose& pose = b->m_pose;
        const btTransform target = ToBt(pose.m_position, pose.m_rotation) * b->m_centerOfMass;
        if (b->m_isKinematic)
        {
            btVector3 linear, angular;
            btTransformUtil::calculateVelocity(b->m_body->getWorldTransform(), target, btScalar(step), linear,
                                               angular);
            b->m_body->setLinearVelocity(linear);
            b->m_body->setAngularVelocity(angular);
            b->m_kinematicTarget = target;
        }
        else if (pose.m_position != b->m_syncedPosition || pose.m_rotation != b->m_syncedRotation)
        {
            // Moved by hand since the last step: a teleport that keeps the velocity.
            b->m_body->setCenterOfMassTransform(target);
            b->m_body->activate(true);
            b->m_syncedPosition = pose.m_position;
            b->m_syncedRotation = pose.m_rotation;
        }
    }
}

void PhysicsWorld::ApplyQueued(double step)
{
    const btScalar dt = btScalar(step);
    for (Rigidbody* b : m_bodies)
    {
        if (!b->m_hasQueued)
            continue;
        b->m_hasQueued = false;
        auto& f = b->m_queuedForce;
        auto& t = b->m_queuedTorque;
        if (b->m_body && !b->m_isKinematic)
        {
            btRigidBody& rb = *b->m_body;
            using M = Rigidbody::ForceMode;
            const btScalar invMass = rb.getInvMass();
            btVector3 dv = ToBt(f[int(M::FORCE)]) * (invMass * dt) + ToBt(f[int(M::ACCELERATION)]) * dt +
                           ToBt(f[int(M::IMPULSE)]) * invMass + ToBt(f[int(M::VELOCITY_CHANGE)]);
            btVector3 dw =
                rb.getInvInertiaTensorWorld() * (ToBt(t[int(M::FORCE)]) * dt + ToBt(t[int(M::IMPULSE)])) +
                ToBt(t[int(M::ACCELERATION)]) * dt + ToBt(t[int(M::VELOCITY_CHANGE)]);
            rb.setLinearVelocity(rb.getLinearVelocity() + dv * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() + dw * rb.getAngularFactor());
            rb.activate(true);
        }
        f.fill(glm::vec3(0.0f));
        t.fill(glm::vec3(0.0f));
    }
}

void PhysicsWorld::WriteBack()
{
    // Parents first, so a body below another body is placed after the one above it moved.
    auto byDepth = [](const Rigidbody* a, const Rigidbody* b)
    { return a->m_pose.m_depth < b->m_pose.m_depth; };
    if (!std::is_sorted(m_bodies.begin(), m_bodies.end(), byDepth))
    {
        std::stable_sort(m_bodies.begin(), m_bodies.end(), byDepth);
        for (size_t i = 0; i < m_bodies.size(); ++i)
            m_bodies[i]->m_slot = i;
    }
    for (Rigidbody* b : m_bodies)
    {
        if (!b->m_body || !b->m_body->isActive())
            continue;
        if (b->m_isKinematic)
        {
            b->m_body->setCenterOfMassTransform(b->m_kinematicTarget);
            b->m_body->setInterpolationWorldTransform(b->m_kinematicTarget);
        }
        const btTransform& bodyWorld = b->m_body->getWorldTransform();
        if (!b->m_isKinematic)
        {
            btTransform objectWorld = bodyWorld * b->m_centerOfMass.inverse();
            Transform& t = *b->m_transform;
            glm::vec3 position = ToGlm(objectWorld.getOrigin());
            glm::quat rotation = glm::normalize(ToGlm(objectWorld.getRotation()));
            if (const Transform* parent = t.Parent())
            {
                // Into the parent's space, then back out the way WorldPose reads it, so the next step
                // compares like with like.
                const Pose p = WorldPose(*parent);
                const glm::quat inverse = glm::inverse(p.m_rotation);
                t.SetLocalPosition((inverse * (position - p.m_position)) / p.m_scale);
                t.SetLocalRotation(glm::normalize(inverse * rotation));
                position = p.m_position + p.m_rotation * (p.m_scale * t.LocalPosition());
                rotation = p.m_rotation * t.LocalRotation();
            }
            else
            {
                t.SetLocalPosition(position);
                t.SetLocalRotation(rotation);
            }
            b->m_syncedPosition = position;
            b->m_syncedRotation = rotation;
        }
        if (b->m_hasTriggers)
            for (Collider* c : b->m_colliders)
                if (c->m_object)
                    PlaceOwnObject(*c, bodyWorld * c->m_inBody);
    }
}

// ---------------------------------------------------------------- triggers

bool PhysicsWorld::Noticed(const Collider& a, const Collider& b) const
{
    if (!a.m_isTrigger && !b.m_isTrigger)
        return false;
    if (!a.m_body && !b.m_body)
        return false;
    if (a.m_body == b.m_body)
        return false;
    return (CollidesMask(a.m_layer) >> b.m_layer) & 1u;
}

PhysicsWorld::Side PhysicsWorld::SideOf(Collider& collider)
{
    Object* bodyObject = collider.m_body ? &collider.m_body->GetObject() : nullptr;
    return Side{&collider, bodyObject == &collider.GetObject() ? nullptr : bodyObject};
}

void PhysicsWorld::UpdateTriggers()
{
    if (m_triggerCount == 0 && m_pairs.empty())
        return;
    // Bounds as they are after the step, so the pairs below are this step's.
    m_world->updateAabbs();
    struct Part
    {
        Collider* m_collider;
        btTransform m_world;
    };
    auto parts = [](const btCollisionObject* o, std::vector<Part>& out)
    {
        out.clear();
        if (o->getUserIndex() == OWNER_COLLIDER)
        {
            out.push_back({static_cast<Collider*>(o->getUserPointer()), o->getWorldTransform()});
            return;
        }
        const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
        for (Collider* c : body->m_colliders)
            if (!c->m_isTrigger)
                out.push_back({c, o->getWorldTransform() * c->m_inBody});
    };
    std::vector<uint64_t> now;
    std::vector<Part> a, b;
    btBroadphasePairArray& pairs = m_world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!Dispatcher::IsTrigger(oa) && !Dispatcher::IsTrigger(ob))
            continue;
        parts(oa, a);
        parts(ob, b);
        for (const Part& pa : a)
            for (const Part& pb : b)
                if (Noticed(*pa.m_collider, *pb.m_collider) &&
                    ShapesOverlap(pa.m_collider->m_shape.get(), pa.m_world, pb.m_collider->m_shape.get(),
                                  pb.m_world))
                    now.push_back(PairKey(pa.m_collider->m_id, pb.m_collider->m_id));
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::sort(m_pairs.begin(), m_pairs.end());
    std::vector<uint64_t> exits, enters, kept;
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(), std::back_inserter(enters));
    std::set_intersection(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(kept));
    m_pairs = std::move(kept);

    // Sides are read before any notice: a handler may switch colliders off or on.
    struct Event
    {
        uint64_t m_key;
        Side m_a, m_b;
    };
    auto events = [&](const std::vector<uint64_t>& keys)
    {
        std::vector<Event> out;
        for (uint64_t key : keys)
            out.push_back({key, SideOf(*m_byId.at(uint32_t(key >> 32))), SideOf(*m_byId.at(uint32_t(key)))});
        return out;
    };
    std::vector<Event> exitEvents = events(exits);
    std::vector<Event> enterEvents = events(enters);
    for (const Event& e : exitEvents)
        Deliver(e.m_a, e.m_b, false);
    for (const Event& e : enterEvents)
    {
        // Skipped when a side left the world (or left and came back) during an earlier notice.
        if (e.m_a.m_collider->m_id != uint32_t(e.m_key >> 32) || e.m_b.m_collider->m_id != uint32_t(e.m_key))
            continue;
        m_pairs.push_back(e.m_key);
        Deliver(e.m_a, e.m_b, true);
    }
}

void PhysicsWorld::Deliver(const Side& a, const Side& b, bool enter)
{
    auto tell = [enter](Object* object, Collider& other)
    {
        if (!object || !object->IsActiveInHierarchy() || object->IsDestroyRequested())
            return;
        std::vector<Component*> components;
        for (const auto& c : object->Components())
            components.push_back(c.get());
        for (Component* c : components)
        {
            if (!c->IsActiveAndEnabled() || object->IsDestroyRequested())
                continue;
            if (enter)
                c->OnTriggerEnter(other);
            else
                c->OnTriggerExit(other);
        }
    };
    tell(&a.m_collider->GetObject(), *b.m_collider);
    tell(a.m_bodyObject, *b.m_collider);
    tell(&b.m_collider->GetObject(), *a.m_collider);
    tell(b.m_bodyObject, *a.m_collider);
}

// ---------------------------------------------------------------- queries

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                           uint32_t layerMask, RaycastHit& out, TriggerHits triggers)
{
    Flush();
    float length2 = glm::dot(direction, direction);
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
        bool needsCollision(btBroadphaseProxy* proxy) const override
        {
            PairFilter::Facts f =
                m_world->m_filter->Describe(static_cast<const btCollisionObject*>(proxy->m_clientObject));
            return (f.m_layers & m_mask) != 0 && (m_triggers || !f.m_trigger);
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
        {
            Collider* c = HitCollider(r);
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
    out.m_distance = nearest.m_closestHitFraction * length;
    out.m_point = origin + dir * out.m_distance;
    out.m_normal = glm::normalize(ToGlm(nearest.m_normal));
    out.m_collider = nearest.m_collider;
    out.m_rigidbody = nearest.m_collider->m_body;
    return true;
}

} // namespace platform
