#include "game/crowd/CrowdTypes.h"

#include "game/crowd/ApplyConstantForce.h"
#include "game/crowd/CameraAutoFit.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/FanCollider.h"
#include "game/crowd/JumpZone.h"
#include "game/crowd/MovementRecorder.h"
#include "game/crowd/RagDoll.h"
#include "game/crowd/SpeedRecorder.h"

namespace crowd
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    MovementRecorder::Register(registry);
    SpeedRecorder::Register(registry);
    CameraController::Register(registry);
    ZendriGameplay::CameraAutoFit::Register(registry);
    RagDoll::Register(registry);
    ApplyConstantForce::Register(registry);
    JumpZone::Register(registry);
    FanCollider::Register(registry);
}

} // namespace crowd
