/*
 * Mirrors the scene's bodies, colliders and joints into a Bullet dynamics world and carries the
 * simulated poses back to their transforms. Add, Remove and the MarkDirty overloads only edit
 * slot-indexed lists and dirty lists; the simulation objects are brought up to date by Flush
 * inside PhysicsStep. A step reads the scene's poses into each body's m_pose, pushes hand-made
 * moves and queued forces into Bullet, simulates, then writes results back. The m_synced and
 * m_written values left by one write-back let the next step tell a hand-made move from its own
 * output. The compound filter hooks are global function pointers, so they reach the world through
 * s_current.
 */
#include "platform/physics/PhysicsWorldDetail.h"

#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/JointConstraint.h"
#include "platform/physics/PhysicsBroadphase.h"
#include "platform/physics/PhysicsSolver.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace platform
{

using namespace physics_detail;

namespace
{
constexpr float GRAVITY_Y = -9.81f;
constexpr float POSE_EPSILON = 1e-5f;

// Exact comparison on purpose: it asks whether a stored value was touched, not whether two poses
// are close. The depth is left out.
bool SamePlace(const Transform::Pose& a, const Transform::Pose& b)
{
    return a.m_position == b.m_position && a.m_rotation == b.m_rotation && a.m_scale == b.m_scale;
}

// The tolerance applies to the distance between origins and to each basis row's difference on its
// own. Both sides are squared to avoid a root, so an origin shift of 0.00002 fails and one of
// 0.000005 passes.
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
} // namespace

PhysicsWorld* PhysicsWorld::s_current = nullptr;

// Colliders of different layers inside one compound shape: each child pair is filtered by its layers.
bool PhysicsWorld::ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b)
{
    const auto* ca = static_cast<const Collider*>(a->getUserPointer());
    const auto* cb = static_cast<const Collider*>(b->getUserPointer());
    // A child shape without a collider behind it, or a call while no world is current, lets the
    // pair through.
    if (!s_current || !ca || !cb)
        return true;
    // With a layer mask of binary 0100 for a, a collider b on layer 2 shifts down to 1 and
    // collides; one on layer 1 shifts to binary 10, whose low bit is 0, and is filtered out.
    return (s_current->CollidesMask(ca->m_layer) >> cb->m_layer) & 1u;
}

// ---------------------------------------------------------------- world

PhysicsWorld::PhysicsWorld(Engine& engine) : m_engine(engine)
{
    m_configuration = std::make_unique<btDefaultCollisionConfiguration>();
    m_dispatcher = std::make_unique<Dispatcher>(m_configuration.get());
    m_broadphase = std::make_unique<PhysicsBroadphase>();
    m_filter = std::make_unique<PairFilter>(*this);
    // The pair cache keeps a plain pointer, so m_filter has to live as long as the broadphase uses
    // it.
    m_broadphase->getOverlappingPairCache()->setOverlapFilterCallback(m_filter.get());
    m_solver = std::make_unique<PhysicsSolver>();
    m_world = std::make_unique<Dynamics>(m_dispatcher.get(), m_broadphase.get(), m_solver.get(),
                                         m_configuration.get());
    m_world->setGravity(btVector3(0, GRAVITY_Y, 0));
    // Static colliders and triggers are moved by hand; only moving bodies need their bounds refreshed.
    m_world->setForceUpdateAllAabbs(false);
    // One solver pass over all islands: no sorting of contacts and joints by island each step. Islands
    // are still found, for sleeping.
    m_world->getSimulationIslandManager()->setSplitIslands(false);
    // Contacts more than a centimetre deep are pushed apart in position only, adding no velocity: with
    // the exact floor contacts a fallen puppet would otherwise keep bouncing off its push-out.
    m_world->getSolverInfo().m_splitImpulsePenetrationThreshold = -0.01f;
    // Bit j of entry i says that layers i and j collide, which needs a table of at most 32 layers.
    // DetectChanges recomputes the same masks each step to notice edits.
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
    // Each Remove takes the last entry off its list, which ends these loops. Joints go first, so
    // that removing a body finds no constraint to drop and mark dirty again. Passing false keeps
    // colliders from sending exits and bodies from queueing their colliders for a new owner.
    while (!m_joints.empty())
        Remove(*m_joints.back());
    while (!m_colliders.empty())
        Remove(*m_colliders.back(), false);
    while (!m_bodies.empty())
        Remove(*m_bodies.back(), false);
    // The world goes before the retired shapes, which its objects may have been built on.
    m_world.reset();
    m_retiredShapes.clear();
    // If a later world has taken over s_current, the hooks serve that one and must stay.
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
    // Bullet stores gravity per body as well as per world, so bodies using it are set one by one
    // and woken; otherwise a sleeping body would go on resting under the new value. Kinematic
    // bodies and those that opted out are skipped.
    for (Rigidbody* b : m_bodies)
        if (b->m_body && b->m_useGravity && !b->m_isKinematic)
        {
            b->m_body->setGravity(ToBt(gravity));
            b->m_body->activate(true);
        }
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::MarkDirty(Rigidbody& body)
{
    // The flag means "is in the dirty list", so an item is listed once however often it is marked,
    // and the Remove overloads search the list only when the flag is set. Flag and list must
    // change together.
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
    // A constraint refers to both of its bodies, so it has to go before this body does. The joint
    // itself stays registered and is marked dirty to be looked at again in the next flush.
    for (ConfigurableJoint* j : m_joints)
        if (j->m_constraint && (&j->m_constraint->getRigidBodyA() == body.m_body.get() ||
                                &j->m_constraint->getRigidBodyB() == body.m_body.get()))
        {
            DropConstraint(*j);
            MarkDirty(*j);
        }
    if (body.m_body)
    {
        // The velocities are saved in the component because the Bullet body that holds them is
        // destroyed below.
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
    // The body is released before the compound and empty shapes it can point to.
    body.m_body.reset();
    body.m_compound.reset();
    body.m_empty.reset();
    // The last body moves into the freed slot, which can break the parents-first order; WriteBack
    // checks for that and sorts again.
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
    // A collider gets a new id each time it enters, so a pair key from an earlier stay cannot
    // match it.
    collider.m_id = m_nextId++;
    collider.m_slot = m_colliders.size();
    // A snapshot: DetectChanges compares it with the object's layer and marks the collider dirty
    // when they differ.
    collider.m_layer = collider.GetObject().Layer();
    m_colliders.push_back(&collider);
    m_byId[collider.m_id] = &collider;
    MarkDirty(collider);
}

void PhysicsWorld::Remove(Collider& collider, bool live)
{
    // Its pairs end now, while it can still be read (in a teardown nobody is told).
    std::vector<Side> others;
    // Taken before m_body is cleared below, because the side names the body's object and the exits
    // are sent last.
    const Side self = live ? SideOf(collider) : Side{&collider, nullptr};
    for (size_t i = 0; i < m_pairs.size();)
    {
        // A pair key holds the lower id in its high half: ids 3 and 7 are stored as 3 shifted left
        // by 32, plus 7.
        uint32_t lo = uint32_t(m_pairs[i] >> 32), hi = uint32_t(m_pairs[i]);
        if (lo != collider.m_id && hi != collider.m_id)
        {
            ++i;
            continue;
        }
        if (live)
            others.push_back(SideOf(*m_byId.at(lo == collider.m_id ? hi : lo)));
        // The last pair fills the gap and i stays put, so the moved pair is examined next.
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
    // The body's compound can still hold this shape until the flush rebuilds it, so ownership
    // moves to m_retiredShapes instead of the shape being freed here.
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
    // Swap removal leaves m_pairs in no useful order, so sorting by id makes the order of exits
    // repeatable. They go out after the collider is off the lists, so a handler sees the world
    // without it.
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

// ---------------------------------------------------------------- the step

void PhysicsWorld::PhysicsStep(double step)
{
    // The order matters: DetectChanges fills the dirty lists that Flush works through, and it
    // stores the poses that SyncPoses reads. Queued forces come after the flush so that new bodies
    // receive them, and triggers are compared once bodies stand at their new places.
    DetectChanges();
    Flush();
    SyncPoses(step);
    ApplyQueued(step);
    // Zero substeps makes Bullet advance by exactly the time passed, in one step, without its own
    // accumulator or interpolation.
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
        // Or-ed in, so that a change noticed here is not lost if a later row is unchanged.
        m_layersChanged |= m_layerMasks[i] != mask;
        m_layerMasks[i] = mask;
    }
    // Each body's pose once per step; SyncPoses uses it after the flush. Bodies below one parent (a
    // ragdoll's) are listed together, so the parent's pose is read once for all of them.
    const Transform* lastParent = nullptr;
    Pose parentPose;
    for (Rigidbody* b : m_bodies)
    {
        const Transform& t = *b->m_transform;
        const Transform* parent = t.Parent();
        if (!parent)
        {
            b->m_pose = t.WorldPose();
            continue;
        }
        if (parent != lastParent)
        {
            parentPose = parent->WorldPose();
            lastParent = parent;
        }
        // Exact equality of the locals and the parent's pose proves that the transform is
        // untouched. Recomputing the world pose instead would give a slightly different rounding,
        // which SyncPoses would take for a teleport.
        if (b->m_written && t.LocalPosition() == b->m_writtenLocalPosition &&
            t.LocalRotation() == b->m_writtenLocalRotation && SamePlace(parentPose, b->m_writtenParent))
        {
            // Nothing moved it since the write-back: its world pose is the one the world left.
            b->m_pose.m_position = b->m_syncedPosition;
            b->m_pose.m_rotation = b->m_syncedRotation;
            b->m_pose.m_scale = parentPose.m_scale * t.LocalScale();
            b->m_pose.m_depth = parentPose.m_depth + 1;
            continue;
        }
        // Something moved the body or its parent, so the stored locals no longer vouch for the
        // synced pose until WriteBack stores new ones.
        b->m_written = false;
        b->m_pose = t.PoseIn(parentPose);
    }
    m_triggerCount = 0;
    for (Collider* c : m_colliders)
    {
        // Counted before the dirty check, so colliders awaiting a rebuild are included.
        m_triggerCount += c->m_isTrigger ? 1 : 0;
        if (c->m_dirty)
            continue;
        Rigidbody* body = c->m_body;
        // A collider on the body's own object shares its pose, which saves a second read and
        // cannot drift relative to it.
        const bool onBody = body && &body->GetObject() == &c->GetObject();
        const Pose pose = onBody ? body->m_pose : c->GetTransform().WorldPose();
        if (c->GetObject().Layer() != c->m_layer || pose.m_scale != c->m_builtScale)
        {
            MarkDirty(*c);
            continue;
        }
        if (!body)
        {
            // Static colliders follow their transform.
            btTransform world = ColliderWorld(*c, pose);
            // Without a body, m_inBodyObject holds the collider's world transform; with one, its
            // transform relative to the body's object.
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
            // With no rotation, a body at x 5 and a collider at x 6 give 1, and still give 1 after
            // both move by 10. Since rounding varies with the place, Near is used here rather than
            // equality; otherwise plain motion would cause rebuilds.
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
        if (b->m_isKinematic)
        {
            // Bullet places a body by its centre of mass, so the object's pose is multiplied by
            // that offset.
            const btTransform target = ToBt(pose.m_position, pose.m_rotation) * b->m_centerOfMass;
            btVector3 linear, angular;
            // Gives the velocity that covers the way to the target in one step: 0.1 along x in
            // 0.02 seconds is 5. The body itself is put on the target in WriteBack.
            btTransformUtil::calculateVelocity(b->m_body->getWorldTransform(), target, btScalar(step), linear,
                                               angular);
            b->m_body->setLinearVelocity(linear);
            b->m_body->setAngularVelocity(angular);
            b->m_kinematicTarget = target;
        }
        else if (pose.m_position != b->m_syncedPosition || pose.m_rotation != b->m_syncedRotation)
        {
            // Moved by hand since the last step: a teleport that keeps the velocity.
            b->m_body->setCenterOfMassTransform(ToBt(pose.m_position, pose.m_rotation) * b->m_centerOfMass);
            b->m_body->activate(true);
            b->ReadBackPose();
            b->m_syncedPosition = pose.m_position;
            b->m_syncedRotation = pose.m_rotation;
        }
    }
}

void PhysicsWorld::ApplyQueued(double step)
{
    const btScalar dt = btScalar(step);
    using M = Rigidbody::ForceMode;
    constexpr unsigned FORCE = 1u << int(M::FORCE), ACCELERATION = 1u << int(M::ACCELERATION),
                       IMPULSE = 1u << int(M::IMPULSE), VELOCITY_CHANGE = 1u << int(M::VELOCITY_CHANGE);
    for (Rigidbody* b : m_bodies)
    {
        const unsigned modes = b->m_queuedModes;
        if (!modes)
            continue;
        // Cleared before the body check, so what was queued on a kinematic body, or on one without
        // a Bullet body, is dropped rather than kept for later.
        b->m_queuedModes = 0;
        auto& f = b->m_queuedForce;
        auto& t = b->m_queuedTorque;
        if (b->m_body && !b->m_isKinematic)
        {
            // Only the modes used (the puppet queues accelerations alone), summed in one order.
            btRigidBody& rb = *b->m_body;
            const btScalar invMass = rb.getInvMass();
            btVector3 dv(0, 0, 0), dw(0, 0, 0);
            // Force scales with inverse mass and time, acceleration with time, impulse with
            // inverse mass, and velocity change with neither. A force of 10 on a mass of 2 for
            // 0.02 seconds adds 0.1.
            if (modes & FORCE)
                dv = ToBt(f[int(M::FORCE)]) * (invMass * dt);
            if (modes & ACCELERATION)
                dv += ToBt(f[int(M::ACCELERATION)]) * dt;
            if (modes & IMPULSE)
                dv += ToBt(f[int(M::IMPULSE)]) * invMass;
            if (modes & VELOCITY_CHANGE)
                dv += ToBt(f[int(M::VELOCITY_CHANGE)]);
            // Both torques are summed so that the world inertia tensor is applied once; the slot
            // of an unused mode adds zero, since slots are cleared after use.
            if (modes & (FORCE | IMPULSE))
                dw = rb.getInvInertiaTensorWorld() * (ToBt(t[int(M::FORCE)]) * dt + ToBt(t[int(M::IMPULSE)]));
            if (modes & ACCELERATION)
                dw += ToBt(t[int(M::ACCELERATION)]) * dt;
            if (modes & VELOCITY_CHANGE)
                dw += ToBt(t[int(M::VELOCITY_CHANGE)]);
            // The factors scale each axis, so an axis with factor 0 gains no velocity from the
            // queue.
            rb.setLinearVelocity(rb.getLinearVelocity() + dv * rb.getLinearFactor());
            rb.setAngularVelocity(rb.getAngularVelocity() + dw * rb.getAngularFactor());
            rb.activate(true);
        }
        for (int m = 0; m < Rigidbody::MODES; ++m)
            if (modes & (1u << m))
            {
                f[m] = glm::vec3(0.0f);
                t[m] = glm::vec3(0.0f);
            }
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
        // EraseFromSlots relies on m_slot being the index in the list, so a sort must renumber it.
        for (size_t i = 0; i < m_bodies.size(); ++i)
            m_bodies[i]->m_slot = i;
    }
    // Parents of one depth are all placed before any body of that depth is written, so a parent's
    // pose read for one body holds for the next one below it.
    const Transform* lastParent = nullptr;
    int lastDepth = -1;
    Pose p;
    glm::quat inverse;
    for (Rigidbody* b : m_bodies)
    {
        if (!b->m_body)
            continue;
        const bool active = b->m_body->isActive();
        // A body that has just fallen asleep gets one more pass, so that its final pose is read
        // back before it is skipped.
        const bool moved = active || b->m_wasActive;
        b->m_wasActive = active;
        if (!moved)
            continue;
        if (b->m_isKinematic && active)
        {
            b->m_body->setCenterOfMassTransform(b->m_kinematicTarget);
            b->m_body->setInterpolationWorldTransform(b->m_kinematicTarget);
        }
        b->ReadBackPose(); // the one conversion of the body's rotation this step
        if (!active)
            continue; // asleep since the step: its transform stays as it was
        const btTransform& bodyWorld = b->m_body->getWorldTransform();
        if (!b->m_isKinematic)
        {
            Transform& t = *b->m_transform;
            glm::vec3 position = b->m_readPosition;
            glm::quat rotation = b->m_readRotation;
            if (const Transform* parent = t.Parent())
            {
                // Into the parent's space.
                if (parent != lastParent || b->m_pose.m_depth != lastDepth)
                {
                    p = parent->WorldPose();
                    inverse = glm::inverse(p.m_rotation);
                    lastParent = parent;
                    lastDepth = b->m_pose.m_depth;
                }
                // The transform's world pose is now the body's, up to rounding: the next step takes it
                // as synced while these locals and the parent's pose hold.
                t.SetLocalPosition((inverse * (position - p.m_position)) / p.m_scale);
                t.SetLocalRotation(glm::normalize(inverse * rotation));
                b->m_written = true;
                // Read back from the transform, so the exact comparison in DetectChanges is made
                // against what it really holds.
                b->m_writtenLocalPosition = t.LocalPosition();
                b->m_writtenLocalRotation = t.LocalRotation();
                b->m_writtenParent = p;
            }
            else
            {
                t.SetLocalPosition(position);
                t.SetLocalRotation(rotation);
            }
            // SyncPoses compares the next pose with these; a difference there counts as a move by
            // hand.
            b->m_syncedPosition = position;
            b->m_syncedRotation = rotation;
        }
        // Colliders with an object of their own are not carried along by Bullet. Here m_inBody is
        // relative to the centre-of-mass frame, unlike m_inBodyObject, because bodyWorld is that
        // frame.
        if (b->m_hasTriggers)
            for (Collider* c : b->m_colliders)
                if (c->m_object)
                    PlaceOwnObject(*c, bodyWorld * c->m_inBody);
    }
}

} // namespace platform
