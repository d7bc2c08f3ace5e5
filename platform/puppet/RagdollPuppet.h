#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Transform.h"

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

struct PileBenchAccess;

namespace platform
{
class Object;
class Rigidbody;
class TypeRegistry;
} // namespace platform

namespace platform::puppet
{

// On a controller body: drives the ragdoll below it (flat bodies under m_ragdollRoot) toward the
// target skeleton below it (plain objects under m_targetRoot, posed by an animator), bone by bone by
// name. At start the ragdoll leaves the controller's hierarchy, so that the controller's motion
// reaches it only through the pull; the puppet joins neighbouring bodies with ball joints (their
// angular limits are kept by the puppet, as torques).
class RagdollPuppet : public Component
{
public:
    enum class Mode
    {
        ACTIVE,    // simulated, pulled toward the target
        KINEMATIC, // placed exactly on the target every step
    };

    struct Bone
    {
        Ref<Rigidbody> m_body;
        Ref<Transform> m_target;
        int m_parent = -1;                                // bone index of the body it is jointed to
        int m_targetParent = -1;                          // bone index whose target is its target's parent
        glm::quat m_restRelative{1.0f, 0.0f, 0.0f, 0.0f}; // rotation relative to the parent at rest
        glm::vec3 m_lastTarget{0.0f};
        glm::quat m_lastTargetRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    float PinWeight() const { return m_pinWeight; }
    void SetPinWeight(float weight);
    float MuscleWeight() const { return m_muscleWeight; }
    void SetMuscleWeight(float weight);
    // Pin and muscles fade out over m_fadeOutTime (limp), and back in over m_fadeInTime.
    void Kill();
    void Resurrect();
    bool IsAlive() const { return m_alive; }
    // 0 when fully limp, 1 when fully alive.
    float AliveBlend() const { return m_aliveBlend; }
    Mode GetMode() const { return m_mode; }
    void SetMode(Mode mode);

    // Moves the ragdoll's bodies by shift, keeping their pose and velocity, together with the targets
    // they were last pulled to: a controller placed by hand takes its ragdoll along without the pull
    // reading the jump as target velocity.
    void Move(const glm::vec3& shift);

    Rigidbody* Controller() const;
    // The first bone's body (the pelvis); nullptr before start or without a ragdoll.
    Rigidbody* Hips() const;
    Object* Ragdoll() const { return m_ragdoll.Get(); }
    const std::vector<Bone>& Bones() const { return m_bones; }

    static void Register(TypeRegistry& registry);

protected:
    friend struct ::PileBenchAccess; // bench/ steps puppets at a step of its own, without the engine's loop
    void OnStart() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnPhysicsStep(float step) override;

private:
    void Collect();
    void Snap(bool resetVelocity);
    void Drive(float step);

    std::string m_targetRoot = "Target";
    std::string m_ragdollRoot = "Ragdoll";
    float m_pinWeight = 1.0f;
    float m_muscleWeight = 1.0f;
    float m_pinStrength = 250.0f;    // pull per unit of distance, as acceleration
    float m_pinDamping = 30.0f;      // per unit of velocity difference
    float m_muscleStrength = 400.0f; // angular acceleration per radian
    float m_muscleDamping = 35.0f;
    float m_jointLimit = 70.0f; // degrees a body may turn away from its rest relative to its parent
    float m_limitStrength = 600.0f;
    float m_fadeOutTime = 0.3f;
    float m_fadeInTime = 0.5f;
    Mode m_mode = Mode::ACTIVE;

    // What one step of the drive read of each bone, for the bones below it.
    struct Read
    {
        const Transform* m_target = nullptr; // whose pose m_targetPose is; nullptr when not read
        Transform::Pose m_targetPose;
        bool m_hasBody = false;
        glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
        glm::vec3 m_angularVelocity{0.0f};
    };

    std::vector<Bone> m_bones;
    std::vector<Read> m_read;
    Ref<Object> m_ragdoll;
    bool m_alive = true;
    float m_aliveBlend = 1.0f;
    bool m_collected = false;
};

} // namespace platform::puppet
