/*
 * Brings the Bullet world in line with the components after colliders, bodies or joints have been
 * marked as changed. Flush works in three stages: Rehome attaches each changed collider to its
 * body and gives it a new shape, Rebuild joins a body's solid shapes into one native body, and
 * joints touched by that are rebuilt last. Each stage can mark work for the next, so their order
 * matters. Poses pass through three frames: the world, the body's object, and the native body,
 * whose origin is the centre of mass.
 */
#include "platform/physics/PhysicsWorldDetail.h"

#include "platform/core/Object.h"
#include "platform/core/Time.h"
#include "platform/physics/ConfigurableJoint.h"

#include <BulletCollision/CollisionShapes/btEmptyShape.h>

#include <cmath>

namespace platform
{

using namespace physics_detail;

namespace
{
constexpr float SLEEP_LINEAR = 0.1f;
constexpr float SLEEP_ANGULAR = 0.1f;

// Drag per second as a share of velocity kept per step, expressed the way the solver damps.
btScalar Damping(float drag)
{
    // The solver scales velocity by (1 - damping)^dt each step, so the wanted factor is raised to
    // 1/dt to cancel that power. With a step of 0.02 and drag 1, the kept share is 1/1.02 =
    // 0.9804, its 50th power is 0.372 and the damping is 0.628. Zero or negative drag gives none.
    if (drag <= 0.0f)
        return 0;
    const double dt = Time::FIXED_STEP;
    double keptPerStep = 1.0 / (1.0 + dt * drag);
    return static_cast<btScalar>(1.0 - std::pow(keptPerStep, 1.0 / dt));
}
} // namespace

// Structural changes: colliders find their body, bodies build their compound shape.

void PhysicsWorld::Flush()
{
    if (m_dirtyColliders.empty() && m_dirtyBodies.empty() && m_dirtyJoints.empty())
    {
        m_retiredShapes.clear(); // no body is left that still uses one
        return;
    }
    std::vector<Collider*> colliders;
    // Swapping the list out lets the loop run over a fixed set. Bodies and joints are swapped only
    // when their turn comes, so they include what the stage before has marked.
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
    // Only now has each affected body let go of the shapes that Rehome replaced; freeing them
    // earlier would leave native bodies pointing at dead shapes.
    m_retiredShapes.clear();
}

void PhysicsWorld::Rehome(Collider& c)
{
    // The nearest body at or above the collider's object.
    Rigidbody* body = nullptr;
    // Unregistered bodies are passed over, so a collider can fall through to one further up. With
    // none found it becomes static.
    for (const Transform* t = &c.GetTransform(); t && !body; t = t->Parent())
        for (Rigidbody* candidate : t->GetObject().GetComponents<Rigidbody>())
            if (candidate->m_registered)
            {
                body = candidate;
                break;
            }
    if (c.m_body != body)
    {
        // The old body is marked too, because its compound still holds this collider's shape.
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
    const Pose pose = c.GetTransform().WorldPose();
    c.m_layer = c.GetObject().Layer();
    c.m_builtScale = pose.m_scale;
    // The old shape may still be in use by a compound or a native body, so it is parked until
    // Flush ends instead of being destroyed here.
    if (c.m_shape)
        m_retiredShapes.push_back(std::move(c.m_shape));
    c.m_shape = c.CreateShape(pose.m_scale);
    c.m_shape->setUserPointer(&c);
    // Zero makes the next trigger pass test the new shape instead of carrying over the last
    // overlap result.
    c.m_triggerPass = 0;
    if (c.m_object)
    {
        m_world->removeCollisionObject(c.m_object.get());
        c.m_object.reset();
    }
    if (body)
        MarkDirty(*body);
    // Static colliders and triggers need a collision object of their own. A solid collider on a
    // body has none, as it is simulated through the body's shape.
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
        // For a trigger on a body this is provisional: the body was marked above, and its Rebuild
        // replaces the value with a frame relative to the body's object.
        c.m_inBodyObject = ColliderWorld(c, pose); // for a static one: its world frame
        c.m_object->setWorldTransform(c.m_inBodyObject);
        m_world->addCollisionObject(c.m_object.get(), btBroadphaseProxy::DefaultFilter,
                                    btBroadphaseProxy::AllFilter);
    }
}

void PhysicsWorld::PlaceOwnObject(Collider& c, const btTransform& world)
{
    // These objects are kept asleep, so their bounds must be refreshed by hand after each move.
    c.m_object->setWorldTransform(world);
    m_world->updateSingleAabb(c.m_object.get());
}

void PhysicsWorld::Teleported(Rigidbody& b)
{
    // Expects the native body to have been moved already, since the triggers are placed from its
    // world transform.
    m_world->updateSingleAabb(b.m_body.get());
    for (Collider* c : b.m_colliders)
        if (c->m_object)
            PlaceOwnObject(*c, b.m_body->getWorldTransform() * c->m_inBody);
    const Pose pose = b.GetTransform().WorldPose();
    b.m_syncedPosition = pose.m_position;
    b.m_syncedRotation = pose.m_rotation;
}

void PhysicsWorld::Rebuild(Rigidbody& b)
{
    const Pose pose = b.GetTransform().WorldPose();
    const btTransform objectWorld = ToBt(pose.m_position, pose.m_rotation);
    const btTransform worldToObject = objectWorld.inverse();
    b.m_pose = pose;

    std::vector<Collider*> solids;
    // Union over the solid colliders: layers 0 and 3 give bits 1 + 8 = 9. Triggers are left out
    // because their own objects carry their layer.
    b.m_layerBits = 0;
    b.m_collidesBits = 0;
    for (Collider* c : b.m_colliders)
    {
        c->m_inBodyObject = worldToObject * ColliderWorld(*c, c->GetTransform().WorldPose());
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
        b.SetCenterOfMass(btTransform::getIdentity());
        // Solid ball: 2/5 * m * r^2 = 0.4 * 0.25 * m = 0.1 * m. Bullet reads zero inertia as
        // unable to turn.
        inertia = btVector3(1, 1, 1) * (0.1f * mass); // a ball of radius 0.5
    }
    else if (solids.size() == 1)
    {
        // The body's frame is the collider's own: its centre is the centre of mass.
        shape = solids[0]->m_shape.get();
        b.SetCenterOfMass(solids[0]->m_inBodyObject);
        shape->calculateLocalInertia(mass, inertia);
    }
    else
    {
        // Above eight children the compound gets a bounds tree.
        b.m_compound = std::make_unique<btCompoundShape>(solids.size() > 8, int(solids.size()));
        std::vector<btScalar> masses;
        float volume = 0.0f;
        for (Collider* c : solids)
        {
            b.m_compound->addChildShape(c->m_inBodyObject, c->m_shape.get());
            masses.push_back(c->Volume(c->m_builtScale));
            volume += masses.back();
        }
        // Mass is shared by volume: volumes 1 and 3 with mass 8 give 2 and 6. If the total volume
        // is zero, the shares are equal.
        for (btScalar& m : masses)
            m = volume > 0 ? m / volume * mass : mass / btScalar(masses.size());
        btTransform principal;
        b.m_compound->calculatePrincipalAxisTransform(masses.data(), principal, inertia);
        // Children were added in the object's frame. Moving them into the principal frame puts the
        // compound's origin at the centre of mass, as Bullet expects. Bounds are recomputed once
        // after the loop, not per child.
        const btTransform toPrincipal = principal.inverse();
        for (int i = 0; i < int(solids.size()); ++i)
        {
            b.m_compound->updateChildTransform(i, toPrincipal * solids[i]->m_inBodyObject, false);
            solids[i]->m_childIndex = i;
        }
        b.m_compound->recalculateLocalAabb();
        b.m_compound->setUserPointer(nullptr);
        b.SetCenterOfMass(principal);
        shape = b.m_compound.get();
    }
    b.m_inertia = inertia;
    const btTransform& toBody = b.m_centerOfMassInverse;
    // Triggers are included, since their objects are placed from this frame too.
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
    // Bullet marks a body of zero mass as static, so that flag is cleared before the kinematic one
    // is set.
    int flags = rb.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic)
    {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // A target from before the rebuild could refer to an old centre of mass.
        b.m_kinematicTarget = bodyWorld;
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
    }
    oldCompound.reset();
    rb.setCollisionFlags(flags);
    rb.setCenterOfMassTransform(bodyWorld);
    // For a kinematic body the call above leaves the previous pose here, so it is set explicitly.
    rb.setInterpolationWorldTransform(bodyWorld);
    // Must precede addRigidBody, which hands the world's gravity to dynamic bodies lacking this
    // flag. It does not clear gravity given earlier, hence the explicit zero below.
    rb.setFlags(b.m_useGravity ? rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY
                               : rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    rb.setDamping(Damping(b.m_drag), Damping(b.m_angularDrag));
    rb.setAngularFactor(
        btVector3(b.m_freezeRotationX ? 0 : 1, b.m_freezeRotationY ? 0 : 1, b.m_freezeRotationZ ? 0 : 1));
    rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    // The layer bits and owner tags must be final by now, because PairFilter reads them to decide
    // which pairs to keep.
    m_world->addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    if (!b.m_useGravity)
        rb.setGravity(btVector3(0, 0, 0));
    else if (!kinematic)
        rb.setGravity(m_world->getGravity());
    if (kinematic)
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else
    {
        // A plain setActivationState is ignored while deactivation is disabled, so a body that was
        // kinematic would never be able to sleep again.
        rb.forceActivationState(ACTIVE_TAG);
        rb.activate(true);
    }
    rb.updateInertiaTensor();
    b.ReadBackPose();
    b.m_syncedPosition = pose.m_position;
    b.m_syncedRotation = pose.m_rotation;

    b.m_hasTriggers = false;
    // Among a body's colliders only triggers own an object, so finding one is enough to set the
    // flag.
    for (Collider* c : b.m_colliders)
        if (c->m_object)
        {
            PlaceOwnObject(*c, bodyWorld * c->m_inBody);
            b.m_hasTriggers = true;
        }
    // Joints on either side were built against the previous body frame. Flush handles them after
    // the last body.
    for (ConfigurableJoint* j : m_joints)
        if (&j->GetObject() == &b.GetObject() || j->m_connectedBody.Get() == &b)
            MarkDirty(*j);
}

} // namespace platform
