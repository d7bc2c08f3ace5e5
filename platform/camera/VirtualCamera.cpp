/*
 * Computes where a virtual camera wants to be and eases its stored placement towards that. On
 * enable it takes a fresh activation number and joins the engine's CameraRig, which then calls
 * Track each frame and reads the stored position and rotation. Register exposes the tunable fields
 * to data, while the tracking state stays out of it.
 */
#include "platform/camera/VirtualCamera.h"

#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <cmath>

namespace platform::camera
{

namespace
{
// The share of the remaining way a damped value covers in deltaTime.
float Approach(float damping, float deltaTime)
{
    // The exponential makes the result independent of the frame rate: with damping 0.5, one step
    // of 0.1 covers 1 - exp(-0.2), about 18%, the same as two steps of 0.05. Zero damping must not
    // reach the division.
    return damping > 0.0f ? 1.0f - std::exp(-deltaTime / damping) : 1.0f;
}
} // namespace

glm::vec3 VirtualCamera::DesiredPosition() const
{
    const Transform* follow = m_follow.Get();
    if (!follow)
        return GetTransform().Position();
    const Transform* parent = GetTransform().Parent();
    const glm::quat space = parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    return follow->Position() + space * m_followOffset;
}

glm::quat VirtualCamera::DesiredRotation(const glm::vec3& from) const
{
    const Transform* lookAt = m_lookAt.Get();
    if (!lookAt)
        return GetTransform().Rotation();
    const Transform* parent = GetTransform().Parent();
    const glm::quat space = parent ? parent->Rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 toTarget = lookAt->Position() + space * m_lookAtOffset - from;
    // A target within about 0.00001 units gives no direction to normalize, so the last aim is
    // kept, or the object's own rotation before tracking has begun.
    if (glm::dot(toTarget, toTarget) < 1e-10f)
        return m_tracking ? m_rotation : GetTransform().Rotation();
    const glm::vec3 forward = glm::normalize(toTarget);
    // Straight up or down the world's up gives no roll: take the roll from z instead.
    const glm::vec3 up =
        std::abs(forward.y) > 0.9999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::quatLookAtLH(forward, up);
}

void VirtualCamera::Track(float deltaTime)
{
    const glm::vec3 position = DesiredPosition();
    if (!m_tracking)
    {
        m_position = position;
        m_rotation = DesiredRotation(position);
        m_tracking = true;
        return;
    }
    m_position = glm::mix(m_position, position, Approach(m_damping, deltaTime));
    // Aims from the damped position just computed, not the desired one, so the target stays in
    // view while the position lags behind.
    m_rotation = glm::slerp(m_rotation, DesiredRotation(m_position), Approach(m_lookAtDamping, deltaTime));
}

void VirtualCamera::OnEnable()
{
    m_tracking = false;
    // Counting up before the assignment gives the latest enabled camera the highest number, which
    // the rig uses to break ties.
    m_activationOrder = ++s_activations;
    if (CameraRig* rig = GetObject().GetEngine().FindSystem<CameraRig>())
        rig->Add(this);
}

void VirtualCamera::OnDisable()
{
    if (m_rig)
        m_rig->Remove(this);
}

void VirtualCamera::Register(TypeRegistry& registry)
{
    registry.Component<VirtualCamera>("VirtualCamera")
        .Field("m_follow", &VirtualCamera::m_follow)
        .Field("m_lookAt", &VirtualCamera::m_lookAt)
        .Field("m_followOffset", &VirtualCamera::m_followOffset)
        .Field("m_lookAtOffset", &VirtualCamera::m_lookAtOffset)
        .Field("m_priority", &VirtualCamera::m_priority)
        .Field("m_fieldOfView", &VirtualCamera::m_fieldOfView)
        .Field("m_blendTime", &VirtualCamera::m_blendTime)
        .Field("m_damping", &VirtualCamera::m_damping)
        .Field("m_lookAtDamping", &VirtualCamera::m_lookAtDamping);
}

} // namespace platform::camera
