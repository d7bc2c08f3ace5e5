/*
 * Passes camera requests on to two virtual cameras and switches between them by activating the
 * object of one and deactivating that of the other. A camera that is not there is skipped, so a
 * rig may lack either. OnStart has to run before animations can play and before a switch can
 * restore the starting rotation.
 */
#include "game/crowd/CameraController.h"

#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"
#include "platform/data/Registration.h"

using platform::animation::Animator;
using platform::camera::VirtualCamera;

void CameraController::OnCreate()
{
    // Not in the constructor: the type registry builds controllers that never join a scene.
    m_instance = this;
}

void CameraController::OnStart()
{
    m_animator = GetObject().GetComponent<Animator>();
    m_initialCameraOrientation = GetTransform().Rotation();
}

// Rewrites the end-sequence camera's offset from m_cameraPosition every frame, so an offset given
// to SetCameraOffset from elsewhere lasts only until the next update.
void CameraController::OnUpdate(float /*deltaTime*/)
{
    SetCameraOffset(m_cameraPosition);
}

void CameraController::SetTarget(platform::Transform* target, CameraCode code)
{
    VirtualCamera* camera =
        (code == CameraCode::IN_GAME ? m_inGameVirtualCamera : m_endSequenceVirtualCamera).Get();
    if (!camera)
        return;
    camera->SetFollow(target);
    camera->SetLookAt(target);
}

// Any code but END_SEQUENCE selects the in-game camera, including an out-of-range number cast to
// the enum.
void CameraController::SwitchToCamera(CameraCode code)
{
    const bool endSequence = code == CameraCode::END_SEQUENCE;
    // Only the way back to the in-game camera resets the rotation; the end sequence begins from
    // whatever it is then.
    if (!endSequence)
        GetTransform().SetRotation(m_initialCameraOrientation);
    if (VirtualCamera* inGame = m_inGameVirtualCamera.Get())
        inGame->GetObject().SetActive(!endSequence);
    if (VirtualCamera* end = m_endSequenceVirtualCamera.Get())
        end->GetObject().SetActive(endSequence);
}

void CameraController::PlayAnimation(const std::string& stateName)
{
    if (Animator* animator = m_animator.Get())
        animator->Play(stateName, -1, 0.0f);
}

void CameraController::SetCameraOffset(const glm::vec3& offset)
{
    if (VirtualCamera* end = m_endSequenceVirtualCamera.Get())
        end->SetFollowOffset(offset);
}

glm::vec3 CameraController::CameraOffset() const
{
    const VirtualCamera* inGame = m_inGameVirtualCamera.Get();
    return inGame ? inGame->FollowOffset() : glm::vec3(0.0f);
}

// Sets the in-game camera's offset, whereas SetCameraOffset sets the end-sequence camera's.
void CameraController::CameraOffset(const glm::vec3& offset)
{
    if (VirtualCamera* inGame = m_inGameVirtualCamera.Get())
        inGame->SetFollowOffset(offset);
}

platform::camera::Camera* CameraController::GetCamera() const
{
    return m_camera.Get();
}

VirtualCamera* CameraController::InGameCamera() const
{
    return m_inGameVirtualCamera.Get();
}

// The "SwitchToCamera" operation is bound to the overload-like helper that takes an int, so its
// callers pass 0 for in-game or 1 for the end sequence.
void CameraController::Register(platform::TypeRegistry& registry)
{
    registry.Enum<CameraCode>({{"IN_GAME", CameraCode::IN_GAME}, {"END_SEQUENCE", CameraCode::END_SEQUENCE}});
    registry.Component<CameraController>("CameraController")
        .Field("m_camera", &CameraController::m_camera)
        .Field("m_inGameVirtualCamera", &CameraController::m_inGameVirtualCamera)
        .Field("m_endSequenceVirtualCamera", &CameraController::m_endSequenceVirtualCamera)
        .Field("m_cameraPosition", &CameraController::m_cameraPosition)
        .Operation("PlayAnimation", &CameraController::PlayAnimation)
        .Operation("SwitchToCamera", &CameraController::SwitchToCameraNumber);
}
