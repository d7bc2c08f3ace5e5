#include "game/crowd/FlockController.h"

#include "game/crowd/FlockAgentPawn.h"
#include "game/events/GameplayEvents.h"
#include "platform/core/Object.h"

FlockAgentPawn* FlockController::Pawn() const
{
    return m_pawn.Get();
}

void FlockController::OnCreate()
{
    GameplayEvents::GameStarted.Subscribe(this, &FlockController::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Subscribe(this, &FlockController::GameplayEvents_TimeOut);
}

void FlockController::OnDestroy()
{
    GameplayEvents::GameStarted.Unsubscribe(this, &FlockController::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Unsubscribe(this, &FlockController::GameplayEvents_TimeOut);
}

void FlockController::OnStart()
{
    if (!m_pawn)
        m_pawn = GetObject().GetComponent<FlockAgentPawn>();
}

FlockAgentPawn* FlockController::PawnToSteer()
{
    FlockAgentPawn* pawn = m_pawn.Get();
    if (pawn && !m_canMove)
    {
        pawn->SetTargetVelocity(glm::vec3(0.0f));
        return nullptr;
    }
    return pawn;
}
