#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <LinearMath/btTransform.h>
#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

class btRigidBody;
class btCompoundShape;
class btCollisionShape;

namespace platform
{

class Collider;
class PhysicsWorld;
class TypeRegistry;

// A simulated body. Dynamic bodies write their world pose into the object's transform after every
// physics step; kinematic bodies follow the transform and push dynamic ones out of their way.
// Moving the transform of a dynamic body (or SetPosition/SetRotation) teleports it.
class Rigidbody : public Component
{
public:
    enum class ForceMode
    {
        FORCE,           // newtons, over the next step: dv = F / m * dt
        ACCELERATION,    // over the next step, whatever the mass: dv = a * dt
        IMPULSE,         // at once: dv = J / m
        VELOCITY_CHANGE, // at once, whatever the mass: dv
    };

    Rigidbody();
    ~Rigidbody() override;

    float Mass() const { return m_mass; }
    void SetMass(float mass);
    bool UseGravity() const { return m_useGravity; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return m_isKinematic; }
    void SetIsKinematic(bool kinematic);
    // Linear and angular drag per second; 0 is none.
    float Drag() const { return m_drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_angularDrag; }
    void SetAngularDrag(float drag);
    // Rotation about a world axis is frozen when its flag is set.
    glm::bvec3 FreezeRotation() const { return {m_freezeRotationX, m_freezeRotationY, m_freezeRotationZ}; }
    void SetFreezeRotation(glm::bvec3 freeze);

    // Solid bodies that share a non-zero group never touch each other: the parts of one ragdoll
    // overlap at their joints and have no use for contacts among themselves.
    uintptr_t CollisionGroup() const { return m_collisionGroup; }
    void SetCollisionGroup(uintptr_t group);

    glm::vec3 Velocity() const;
    void SetVelocity(const glm::vec3& velocity);
    // Radians per second about world axes.
    glm::vec3 AngularVelocity() const;
    void SetAngularVelocity(const glm::vec3& velocity);

    // Queued for the next physics step; ignored by kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::FORCE)
    {
        m_queuedForce[static_cast<int>(mode)] += force;
        m_queuedModes |= uint8_t(1u << static_cast<int>(mode));
    }
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::FORCE)
    {
        m_queuedTorque[static_cast<int>(mode)] += torque;
        m_queuedModes |= uint8_t(1u << static_cast<int>(mode));
    }
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& position,
                            ForceMode mode = ForceMode::FORCE);

    // The body's pose: that of its object's transform, as of the last step or teleport.
    glm::vec3 Position() const;
    void SetPosition(const glm::vec3& position);
    glm::quat Rotation() const;
    void SetRotation(const glm::quat& rotation);
    glm::vec3 WorldCenterOfMass() const;
    // Principal moments of inertia, and the rotation of their axes relative to the object.
    glm::vec3 InertiaTensor() const;
    glm::quat InertiaTensorRotation() const;

    bool IsSleeping() const;
    void WakeUp();

    // The simulated body, while the component is in the world (for other platform systems).
    btRigidBody* NativeBody() const { return m_body.get(); }
    // The simulated body's frame (centre of mass, principal axes) in the object's frame.
    const btTransform& CenterOfMassFrame() const { return m_centerOfMass; }

    static void Register(TypeRegistry& registry);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;

    static constexpr int MODES = 4;

    void Changed(); // a setting that needs a rebuild
    // The object's pose read off the simulated body, after anything placed the body.
    void ReadBackPose();
    void SetCenterOfMass(const btTransform& frame);

    float m_mass = 1.0f;
    float m_drag = 0.0f;
    float m_angularDrag = 0.05f;
    bool m_useGravity = true;
    bool m_isKinematic = false;
    bool m_freezeRotationX = false;
    bool m_freezeRotationY = false;
    bool m_freezeRotationZ = false;

    // Velocities while the body is not simulated yet.
    glm::vec3 m_velocity{0.0f};
    glm::vec3 m_angularVelocity{0.0f};
    std::array<glm::vec3, MODES> m_queuedForce{};
    std::array<glm::vec3, MODES> m_queuedTorque{};
    uint8_t m_queuedModes = 0; // a bit for each mode with something queued

    // Kept by the world while the body is in it.
    PhysicsWorld* m_world = nullptr;
    bool m_registered = false;
    size_t m_slot = 0;
    bool m_dirty = false;
    Transform* m_transform = nullptr;
    Transform::Pose m_pose; // of the transform at the start of the step
    std::unique_ptr<btRigidBody> m_body;
    std::unique_ptr<btCompoundShape> m_compound;
    std::unique_ptr<btCollisionShape> m_empty;                  // a body without solid colliders
    btTransform m_kinematicTarget = btTransform::getIdentity(); // where a kinematic body is after the step
    std::vector<Collider*> m_colliders; // solid and trigger colliders that belong to it
    bool m_hasTriggers = false;         // some of them have collision objects of their own
    btTransform m_centerOfMass = btTransform::getIdentity(); // body frame in the object's frame
    btTransform m_centerOfMassInverse = btTransform::getIdentity();
    glm::vec3 m_readPosition{0.0f}; // the object's pose as of the body's last placement
    glm::quat m_readRotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_wasActive = false;         // at the last write-back: it may have moved and gone to sleep since
    btVector3 m_inertia{0, 0, 0};     // principal moments at the mass
    glm::vec3 m_syncedPosition{0.0f}; // the transform's pose as the world last left it
    glm::quat m_syncedRotation{1.0f, 0.0f, 0.0f, 0.0f};
    // What the last write-back set on a transform below a parent, and the parent's pose then: while
    // both hold, the transform's world pose is the synced one and needs no fresh walk.
    bool m_written = false;
    glm::vec3 m_writtenLocalPosition{0.0f};
    glm::quat m_writtenLocalRotation{1.0f, 0.0f, 0.0f, 0.0f};
    Transform::Pose m_writtenParent;
    uint32_t m_layerBits = 0;    // layers of its solid colliders
    uint32_t m_collidesBits = 0; // layers those collide with
    uintptr_t m_collisionGroup = 0;
};

} // namespace platform
