/*
 * Scales the camera's follow offset with the number of live followers. Each late update reads the
 * controller's offset, decides whether someone else changed it, counts the pawns other than the
 * leader, turns the count into a factor, eases towards it and writes base times factor back. The
 * value last written is kept, because comparing with it is how an outside change is told from this
 * component's own output.
 */
#include "game/crowd/CrowdCameraFraming.h"

#include "game/crowd/CameraController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <cmath>

float CrowdCameraDistanceScale(int followers, const CrowdFraming& framing)
{
    const int small = std::max(0, framing.m_smallCrowd);
    if (followers <= small)
        return 1.0f;
    // With the default settings 25 followers give 1 + 0.15 * (5 - 2.449) = 1.383, and the cap of
    // 1.8 is reached at 61.
    const float scale = 1.0f + framing.m_growth * (std::sqrt(static_cast<float>(followers)) -
                                                   std::sqrt(static_cast<float>(small)));
    // std::clamp needs its upper bound no lower than its lower one, so a cap set below 1 is raised
    // to 1.
    return std::clamp(scale, 1.0f, std::max(1.0f, framing.m_maxDistanceScale));
}

namespace
{
// Followers still there: the registry keeps the handles of pawns destroyed since it was last cleared.
int LiveFollowers()
{
    const FlockManager* flock = FlockManager::Existing();
    if (!flock)
        return 0;
    const FlockAgentPawn* leader = flock->GetPlayerPawn();
    int count = 0;
    for (const auto& pawn : flock->Pawns())
        if (const FlockAgentPawn* p = pawn.Get(); p && p != leader)
            ++count;
    return count;
}
} // namespace

void CrowdCameraFraming::OnStart()
{
    m_controller = GetObject().GetComponent<CameraController>();
    if (!m_controller)
        m_controller = CameraController::Existing();
}

void CrowdCameraFraming::OnLateUpdate(float deltaTime)
{
    CameraController* controller = m_controller.Get();
    if (!controller)
        return;
    const glm::vec3 current = controller->CameraOffset();
    // Taking our own scaled offset as the base would multiply the factor in again every frame.
    if (!m_hasWritten || current != m_written)
        m_baseOffset = current;

    const int followers = LiveFollowers();
    const float target = CrowdCameraDistanceScale(followers, {m_smallCrowd, m_growth, m_maxDistanceScale});
    // A smooth time of zero or less must jump to the target, as the easing divides by it.
    if (!m_hasWritten || (m_lastFollowers == 0 && followers > 0) || m_smoothTime <= 0.0f)
        m_scale = target;
    else if (followers > 0) // a crowd that is gone (time-out) keeps its framing until the next one
        m_scale += (target - m_scale) * (1.0f - std::exp(-deltaTime / m_smoothTime));
    m_lastFollowers = followers;

    m_written = m_baseOffset * m_scale;
    m_hasWritten = true;
    controller->CameraOffset(m_written);
}

void CrowdCameraFraming::Register(platform::TypeRegistry& registry)
{
    registry.Component<CrowdCameraFraming>("CrowdCameraFraming")
        .Field("m_smallCrowd", &CrowdCameraFraming::m_smallCrowd)
        .Field("m_growth", &CrowdCameraFraming::m_growth)
        .Field("m_maxDistanceScale", &CrowdCameraFraming::m_maxDistanceScale)
        .Field("m_smoothTime", &CrowdCameraFraming::m_smoothTime);
}
