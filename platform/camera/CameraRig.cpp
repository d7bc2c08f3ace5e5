/*
 * Moves the main camera once per frame from a set of competing virtual cameras. Virtual cameras
 * join and leave through Add and Remove, called from their enable and disable hooks, so the list
 * of raw pointers follows their enabled state. PlaceCamera tracks them all, lets PickLive choose
 * one, and writes its placement to the main camera, mixed with a stored start pose while a blend
 * runs.
 */
#include "platform/camera/CameraRig.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/core/Engine.h"

#include <algorithm>

namespace platform::camera
{

VirtualCamera* CameraRig::LiveCamera() const
{
    return m_live.Get();
}

void CameraRig::Add(VirtualCamera* camera)
{
    if (camera->m_rig)
        return;
    camera->m_rig = this;
    m_cameras.push_back(camera);
}

void CameraRig::Remove(VirtualCamera* camera)
{
    if (camera->m_rig != this)
        return;
    camera->m_rig = nullptr;
    m_cameras.erase(std::remove(m_cameras.begin(), m_cameras.end(), camera), m_cameras.end());
}

VirtualCamera* CameraRig::PickLive() const
{
    VirtualCamera* best = nullptr;
    // With priorities 10 and 10 and activation orders 3 and 5, the camera with order 5 wins.
    for (VirtualCamera* c : m_cameras)
        if (!best || c->Priority() > best->Priority() ||
            (c->Priority() == best->Priority() && c->ActivationOrder() > best->ActivationOrder()))
            best = c;
    return best;
}

void CameraRig::PlaceCamera()
{
    const float deltaTime = Engine::Current().GetTime().DeltaTime();
    // Cameras that are not live are tracked too, so one that becomes live has already settled on
    // its target.
    for (VirtualCamera* c : m_cameras)
        c->Track(deltaTime);
    VirtualCamera* live = PickLive();
    Camera* camera = Camera::Main();
    if (live != m_live.Get())
    {
        m_live = live;
        m_blending = live && camera && m_hasDriven && live->BlendTime() > 0.0f;
        if (m_blending)
        {
            // The start pose comes from the real camera, so a change in the middle of a blend
            // continues from what is on screen.
            const Transform& t = camera->GetTransform();
            m_fromPosition = t.Position();
            m_fromRotation = t.Rotation();
            m_fromFieldOfView = camera->FieldOfView();
            m_blendElapsed = 0.0f;
            m_blendDuration = live->BlendTime();
        }
    }
    if (!live || !camera)
        return;
    glm::vec3 position = live->StatePosition();
    glm::quat rotation = live->StateRotation();
    float fieldOfView = live->FieldOfView() > 0.0f ? live->FieldOfView() : camera->FieldOfView();
    if (m_blending)
    {
        m_blendElapsed += deltaTime;
        // After 0.125 of 0.5 seconds t is 0.25 and eased is 0.0625 * 2.5 = 0.156.
        const float t = std::clamp(m_blendElapsed / m_blendDuration, 0.0f, 1.0f);
        const float eased = t * t * (3.0f - 2.0f * t);
        position = glm::mix(m_fromPosition, position, eased);
        rotation = glm::slerp(m_fromRotation, rotation, eased);
        fieldOfView = glm::mix(m_fromFieldOfView, fieldOfView, eased);
        m_blending = t < 1.0f;
    }
    camera->GetTransform().SetPositionAndRotation(position, rotation);
    camera->SetFieldOfView(fieldOfView);
    m_hasDriven = true;
}

} // namespace platform::camera
