/*
 * Keeps a body's settings and passes changes on to the physics world and the Bullet body. Most
 * setters store the value and mark the body for a rebuild, while velocities and poses are applied
 * at once. As long as m_body exists, getters answer from it or from the pose last read off it;
 * otherwise they fall back to the stored velocities and the object's transform. Bullet places a
 * body by its centre of mass, so poses are converted through m_centerOfMass in both directions.
 */
#include "platform/physics/Rigidbody.h"

#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldDetail.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace platform
{

using namespace physics_detail;

// Out of line: the members hold types only this file sees whole.
Rigidbody::Rigidbody() = default;

// Leaves the world here only if OnDisable has not already done so.
Rigidbody::~Rigidbody()
{
    if (m_registered)
        m_world->Remove(*this, false);
}

// In an engine without a physics world the component stays unregistered and simply holds its
// settings.
void Rigidbody::OnEnable()
{
    if (auto* world = GetObject().GetEngine().FindSystem<PhysicsWorld>())
        world->Add(*this);
}

void Rigidbody::OnDisable()
{
    if (m_registered)
        m_world->Remove(*this, true);
}

void Rigidbody::Changed()
{
    if (m_registered)
        m_world->MarkDirty(*this);
}

void Rigidbody::SetMass(float mass)
{
    m_mass = mass;
    Changed();
}

void Rigidbody::SetUseGravity(bool useGravity)
{
    m_useGravity = useGravity;
    Changed();
}

void Rigidbody::SetIsKinematic(bool kinematic)
{
    m_isKinematic = kinematic;
    Changed();
}

void Rigidbody::SetCollisionGroup(uintptr_t group)
{
    // An unchanged group would cost a rebuild for nothing.
    if (group == m_collisionGroup)
        return;
    m_collisionGroup = group;
    Changed(); // back into the broadphase, which drops the pairs the group now rules out
}

void Rigidbody::SetDrag(float drag)
{
    m_drag = drag;
    Changed();
}

void Rigidbody::SetAngularDrag(float drag)
{
    m_angularDrag = drag;
    Changed();
}

void Rigidbody::SetFreezeRotation(glm::bvec3 freeze)
{
    m_freezeRotationX = freeze.x;
    m_freezeRotationY = freeze.y;
    m_freezeRotationZ = freeze.z;
    Changed();
}

glm::vec3 Rigidbody::Velocity() const
{
    return m_body ? ToGlm(m_body->getLinearVelocity()) : m_velocity;
}

// The value is stored in any case, but a kinematic body does not take it, as its velocity comes
// from the world's pose sync. Bullet does not wake a sleeping body when its velocity is set, hence
// the activate call.
void Rigidbody::SetVelocity(const glm::vec3& velocity)
{
    m_velocity = velocity;
    if (m_body && !m_isKinematic)
    {
        m_body->setLinearVelocity(ToBt(velocity));
        m_body->activate(true);
    }
}

glm::vec3 Rigidbody::AngularVelocity() const
{
    return m_body ? ToGlm(m_body->getAngularVelocity()) : m_angularVelocity;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& velocity)
{
    m_angularVelocity = velocity;
    if (m_body && !m_isKinematic)
    {
        m_body->setAngularVelocity(ToBt(velocity));
        m_body->activate(true);
    }
}

// The torque is the lever arm from the centre of mass crossed with the force: (0, 0, 10) applied 1
// unit along x gives (0, -10, 0). The arm is measured now, not when the queued force is applied.
void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& position, ForceMode mode)
{
    AddForce(force, mode);
    AddTorque(glm::cross(position - WorldCenterOfMass(), force), mode);
}

// Undoes the centre of mass offset: with the centre at (0, 1, 0), no rotation, and the body at (0,
// 5, 0), the object is at (0, 4, 0). Needs m_body, and must run after every placement because
// Position and Rotation return these copies.
void Rigidbody::ReadBackPose()
{
    const btTransform objectWorld = m_body->getWorldTransform() * m_centerOfMassInverse;
    m_readPosition = ToGlm(objectWorld.getOrigin());
    m_readRotation = glm::normalize(ToGlm(objectWorld.getRotation()));
}

// The frame and its inverse must change together: teleports use one and ReadBackPose the other.
void Rigidbody::SetCenterOfMass(const btTransform& frame)
{
    m_centerOfMass = frame;
    m_centerOfMassInverse = frame.inverse();
}

glm::vec3 Rigidbody::Position() const
{
    return m_body ? m_readPosition : GetTransform().Position();
}

glm::quat Rigidbody::Rotation() const
{
    return m_body ? m_readRotation : GetTransform().Rotation();
}

void Rigidbody::SetPosition(const glm::vec3& position)
{
    m_written = false; // placed here, not by the world
    GetTransform().SetPosition(position);
    if (m_body)
    {
        // Teleported now, so reads and ray casts agree before the next step.
        btTransform objectWorld(ToBt(Rotation()), ToBt(position));
        btTransform bodyWorld = objectWorld * m_centerOfMass;
        m_body->setCenterOfMassTransform(bodyWorld);
        // Set explicitly because setCenterOfMassTransform gives a kinematic body's interpolation
        // pose the old transform.
        m_body->setInterpolationWorldTransform(bodyWorld);
        // Without this a kinematic body would return to its former target after the next step.
        m_kinematicTarget = bodyWorld;
        m_body->activate(true);
        ReadBackPose();
        m_world->Teleported(*this);
    }
}

void Rigidbody::SetRotation(const glm::quat& rotation)
{
    m_written = false; // placed here, not by the world
    GetTransform().SetRotation(rotation);
    if (m_body)
    {
        // Turns the object about its own origin, not its centre of mass: with the centre at (0, 1,
        // 0), a quarter turn about z carries it to (-1, 0, 0) from the origin.
        btTransform objectWorld(ToBt(rotation), ToBt(Position()));
        btTransform bodyWorld = objectWorld * m_centerOfMass;
        m_body->setCenterOfMassTransform(bodyWorld);
        m_body->setInterpolationWorldTransform(bodyWorld);
        m_kinematicTarget = bodyWorld;
        m_body->activate(true);
        ReadBackPose();
        m_world->Teleported(*this);
    }
}

// Before the body is simulated no centre has been worked out in the world, so the object's origin
// is returned.
glm::vec3 Rigidbody::WorldCenterOfMass() const
{
    if (!m_body)
        return GetTransform().Position();
    return ToGlm(m_body->getCenterOfMassPosition());
}

glm::vec3 Rigidbody::InertiaTensor() const
{
    return ToGlm(m_inertia);
}

// The body frame's axes are the principal axes, so its rotation is the answer. glm's constructor
// takes w first, Bullet's takes it last.
glm::quat Rigidbody::InertiaTensorRotation() const
{
    btQuaternion q = m_centerOfMass.getRotation();
    return glm::quat(q.w(), q.x(), q.y(), q.z());
}

// Kinematic bodies and those not simulated never count as sleeping.
bool Rigidbody::IsSleeping() const
{
    return m_body && !m_isKinematic && !m_body->isActive();
}

void Rigidbody::WakeUp()
{
    if (m_body)
        m_body->activate(true);
}

void Rigidbody::Register(TypeRegistry& registry)
{
    registry.Enum<ForceMode>({{"FORCE", ForceMode::FORCE},
                              {"ACCELERATION", ForceMode::ACCELERATION},
                              {"IMPULSE", ForceMode::IMPULSE},
                              {"VELOCITY_CHANGE", ForceMode::VELOCITY_CHANGE}});
    // The velocities listed are the stored ones, not the live values of a simulated body. The
    // collision group is not among the fields, so it has to be set from code.
    registry.Component<Rigidbody>("Rigidbody")
        .Field("m_mass", &Rigidbody::m_mass)
        .Field("m_drag", &Rigidbody::m_drag)
        .Field("m_angularDrag", &Rigidbody::m_angularDrag)
        .Field("m_useGravity", &Rigidbody::m_useGravity)
        .Field("m_isKinematic", &Rigidbody::m_isKinematic)
        .Field("m_freezeRotationX", &Rigidbody::m_freezeRotationX)
        .Field("m_freezeRotationY", &Rigidbody::m_freezeRotationY)
        .Field("m_freezeRotationZ", &Rigidbody::m_freezeRotationZ)
        .Field("m_velocity", &Rigidbody::m_velocity)
        .Field("m_angularVelocity", &Rigidbody::m_angularVelocity);
}

} // namespace platform
