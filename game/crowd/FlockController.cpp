/*
 * Gates steering by the game's events and bends velocities along obstacles for the controllers
 * derived from it. GameStarted and TimeOut switch m_canMove, which PawnToSteer checks before
 * handing out the pawn. OnStart must have run before SlideAlongObstacles, because it builds the
 * layer mask; a derived class that overrides OnStart has to call this one.
 */
#include "game/crowd/FlockController.h"

#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/events/GameplayEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/PhysicsWorld.h"

#include <array>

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
    // Mirrors OnCreate, so that neither event calls a controller that is gone.
    GameplayEvents::GameStarted.Unsubscribe(this, &FlockController::GameplayEvents_GameStarted);
    GameplayEvents::TimeOut.Unsubscribe(this, &FlockController::GameplayEvents_TimeOut);
}

void FlockController::OnStart()
{
    // A pawn named by data wins; the one on the same object is only the fallback.
    if (!m_pawn)
        m_pawn = GetObject().GetComponent<FlockAgentPawn>();
    // Walls, shelves and counters are on the default layer.
    const int obstacles = GetObject().GetEngine().Layers().NameToLayer("Default");
    // A negative layer would make the shift undefined, so it gives an empty mask instead; layer 0
    // gives mask 1.
    m_obstacleMask = obstacles >= 0 ? 1u << obstacles : 0u;
}

glm::vec3 FlockController::SlideAlongObstacles(const FlockAgentPawn& pawn, const glm::vec3& velocity) const
{
    const platform::Rigidbody* body = pawn.ControllerBody();
    platform::PhysicsWorld* world = GetObject().GetEngine().FindSystem<platform::PhysicsWorld>();
    if (!body || !world || velocity == glm::vec3(0.0f))
        return velocity;
    // At most eight contacts shape the result. The array is on the stack, so the query needs no
    // allocation here.
    std::array<platform::ContactPoint, 8> contacts;
    const size_t count = world->Contacts(*body, m_obstacleMask, contacts);
    if (count == 0)
        return velocity;
    std::array<glm::vec3, contacts.size()> normals;
    for (size_t i = 0; i < count; ++i)
        normals[i] = contacts[i].m_normal;
    return SlideAlong(velocity, std::span<const glm::vec3>(normals.data(), count));
}

FlockAgentPawn* FlockController::PawnToSteer()
{
    FlockAgentPawn* pawn = m_pawn.Get();
    if (pawn && !m_canMove)
    {
        // Returning nullptr alone would leave the last target velocity in force and the pawn would
        // go on moving.
        pawn->SetTargetVelocity(glm::vec3(0.0f));
        return nullptr;
    }
    return pawn;
}
