/*
 * Passes one type registry to the Register function of each crowd component, which enters its own
 * name, fields and operations there. BucketRing and the functions of CrowdRules are not components
 * and so have no entry.
 */
#include "game/GameTypes.h"

#include "game/crowd/ApplyConstantForce.h"
#include "game/crowd/CameraAutoFit.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/CrowdCameraFraming.h"
#include "game/crowd/FanCollider.h"
#include "game/crowd/FlockAIController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/FlockPlayerController.h"
#include "game/crowd/JumpZone.h"
#include "game/crowd/MovementRecorder.h"
#include "game/crowd/RagDoll.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/crowd/SpeedRecorder.h"

namespace crowd
{

// A new crowd component needs both its include above and a call here.
void RegisterTypes(platform::TypeRegistry& registry)
{
    MovementRecorder::Register(registry);
    SpeedRecorder::Register(registry);
    // This call also registers the CameraCode enum, just ahead of the controller itself.
    CameraController::Register(registry);
    CrowdCameraFraming::Register(registry);
    // Registered under its qualified name, ZendriGameplay.CameraAutoFit.
    ZendriGameplay::CameraAutoFit::Register(registry);
    RagDoll::Register(registry);
    ApplyConstantForce::Register(registry);
    JumpZone::Register(registry);
    FanCollider::Register(registry);
    FlockAgentPawn::Register(registry);
    FlockManager::Register(registry);
    FlockPlayerController::Register(registry);
    FlockAIController::Register(registry);
    SpawnPoint::Register(registry);
    InvisibleWalls::Register(registry);
    MorphController::Register(registry);
    BipedController::Register(registry);
    PlayRandomIdleAnims::Register(registry);
}

} // namespace crowd
