#pragma once

#include "platform/core/Component.h"
#include "platform/core/Transform.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace platform
{
class TypeRegistry;
}

namespace platform::camera
{

class CameraRig;

// A placement the camera rig may give the real camera. Of the enabled virtual cameras on active
// objects the one with the highest priority is live (the one enabled last wins a tie); it drives the
// main camera after the late updates.
//
// Its position is the follow target's plus the follow offset, the offset turned by the rotation of
// this object's parent (world axes when it has none), so an animated parent swings the camera around
// its target; without a follow target it is this object's position. It looks at the look-at target,
// or turns as this object does when there is none. Damping times (seconds, 0 = none) smooth the
// position and the aim exponentially; the object's own transform is never moved.
class VirtualCamera : public Component
{
public:
    static void Register(TypeRegistry& registry);

    Transform* Follow() const { return m_follow.Get(); }
    void SetFollow(Transform* target) { m_follow = target; }
    Transform* LookAt() const { return m_lookAt.Get(); }
    void SetLookAt(Transform* target) { m_lookAt = target; }
    const glm::vec3& FollowOffset() const { return m_followOffset; }
    void SetFollowOffset(const glm::vec3& offset) { m_followOffset = offset; }
    // Aims this far from the look-at target (same axes as the follow offset): a point ahead of a
    // runner puts more of the way ahead on screen.
    const glm::vec3& LookAtOffset() const { return m_lookAtOffset; }
    void SetLookAtOffset(const glm::vec3& offset) { m_lookAtOffset = offset; }
    int Priority() const { return m_priority; }
    void SetPriority(int priority) { m_priority = priority; }
    // Vertical degrees given to the real camera; 0 leaves the camera's own.
    float FieldOfView() const { return m_fieldOfView; }
    void SetFieldOfView(float degrees) { m_fieldOfView = degrees; }
    // Seconds of the blend when this camera becomes live while another was; 0 cuts.
    float BlendTime() const { return m_blendTime; }
    void SetBlendTime(float seconds) { m_blendTime = seconds; }
    float Damping() const { return m_damping; }
    void SetDamping(float seconds) { m_damping = seconds; }
    float LookAtDamping() const { return m_lookAtDamping; }
    void SetLookAtDamping(float seconds) { m_lookAtDamping = seconds; }

    // Where the target placement is now, without damping.
    glm::vec3 DesiredPosition() const;
    glm::quat DesiredRotation(const glm::vec3& from) const;
    // The damped placement of the last rig update.
    const glm::vec3& StatePosition() const { return m_position; }
    const glm::quat& StateRotation() const { return m_rotation; }
    uint64_t ActivationOrder() const { return m_activationOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class CameraRig;
    void Track(float deltaTime);

    static inline uint64_t s_activations = 0;

    Ref<Transform> m_follow;
    Ref<Transform> m_lookAt;
    glm::vec3 m_followOffset{0.0f};
    glm::vec3 m_lookAtOffset{0.0f};
    int m_priority = 10;
    float m_fieldOfView = 0.0f;
    float m_blendTime = 0.5f;
    float m_damping = 0.0f;
    float m_lookAtDamping = 0.0f;

    glm::vec3 m_position{0.0f};
    glm::quat m_rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool m_tracking = false; // false until the first update after enable: then it starts on target
    uint64_t m_activationOrder = 0;
    CameraRig* m_rig = nullptr;
};

} // namespace platform::camera
