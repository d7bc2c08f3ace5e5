#include "game/crowd/FlockPlayerController.h"

#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/events/GameplayEvents.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/PlayArea.h"

#include <cmath>

void FlockPlayerController::OnStart()
{
    FlockController::OnStart();
    m_camera = platform::camera::Camera::Main();
}

glm::vec3 FlockPlayerController::GetVelocityFromVirtualJoypad()
{
    float yaw = 0.0f;
    if (const platform::camera::Camera* camera = m_camera.Get())
    {
        const glm::vec3 forward = camera->GetTransform().Forward();
        if (forward.x != 0.0f || forward.z != 0.0f)
            yaw = glm::degrees(std::atan2(forward.x, forward.z));
    }
    const platform::input::InputSystem* input = platform::input::InputSystem::Find();
    if (!input)
        return glm::vec3(0.0f);
    const platform::input::PointerState& pointer = input->Pointer();
    const glm::vec2 position = pointer.m_position;
    if (pointer.m_pressed)
    {
        // The centre is where the finger went down: a quick flick moves on in the same frame.
        m_downPos = glm::vec3(pointer.m_pressPosition, 0.0f);
    }
    // A frame with both a press and a release ends as the pointer does: a tap lets go, a re-grip in a
    // replayed recording holds on.
    if (pointer.m_pressed || pointer.m_released)
        m_pressing = pointer.m_held;
    glm::vec2 stick(0.0f);
    if (m_pressing)
    {
        // The joypad's radii are pixels of a 960-pixel-high play area: measured in those, a drag
        // feels the same in every window size and pixel density.
        const float scale = platform::ui::PlayArea::PixelScale();
        glm::vec2 centre = glm::vec2(m_downPos) / scale;
        stick = Joypad::Stick(position / scale, centre);
        m_downPos = glm::vec3(centre * scale, 0.0f);
    }
    else
    {
        // Keys and a controller's stick stand in for a drag when no finger is down.
        stick = input->SteeringAxis();
        const float length = glm::length(stick);
        if (length > 1.0f)
            stick /= length;
    }
    return Joypad::ToGround(stick, yaw);
}

void FlockPlayerController::OnUpdate(float deltaTime)
{
    FlockAgentPawn* pawn = PawnToSteer();
    if (!pawn)
        return;
    glm::vec3 v = GetVelocityFromVirtualJoypad() * m_speed;
    if (const FlockManager* manager = FlockManager::Existing())
        if (const FlockAgentPawn* nearest = manager->GetClosestPawn(*pawn))
            v = LeaderLeash(pawn->GetPosition(), v, nearest->GetPosition(), LEASH_DISTANCE, deltaTime);
    // Held into a shelf end or a corner, the leader goes on along it rather than pushing into it.
    v = SlideAlongObstacles(*pawn, v);
    pawn->SetTargetVelocity(v);
    if (!m_firstMove && glm::length(v) != 0.0f)
    {
        m_firstMove = true;
        GameplayEvents::SendShowFTUETextEvent(FIRST_MOVE_TEXT);
    }
}

void FlockPlayerController::Register(platform::TypeRegistry& registry)
{
    registry.Component<FlockPlayerController>("FlockPlayerController")
        .Field("m_pawn", &FlockPlayerController::m_pawn)
        .Field("m_speed", &FlockPlayerController::m_speed)
        .Field("m_canMove", &FlockPlayerController::m_canMove);
}
