#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>

class FlockAgentPawn;

// What the leader's and the followers' controllers share: the pawn they steer (the one on their
// object unless data names another), which moves only between the game's start and its time-out.
class FlockController : public platform::Component
{
public:
    bool CanMove() const { return m_canMove; }
    FlockAgentPawn* Pawn() const;

protected:
    explicit FlockController(bool canMove) : m_canMove(canMove) {}

    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;
    // The pawn to steer this frame: nullptr without one, and while it may not move (it is stopped).
    FlockAgentPawn* PawnToSteer();
    // The velocity less its parts into the walls, shelves and counters the pawn's body touches (as
    // the last physics step left them), so that it slides along them instead of pushing in.
    glm::vec3 SlideAlongObstacles(const FlockAgentPawn& pawn, const glm::vec3& velocity) const;

    platform::Ref<FlockAgentPawn> m_pawn;
    bool m_canMove;
    uint32_t m_obstacleMask = 0;

private:
    void GameplayEvents_GameStarted() { m_canMove = true; }
    void GameplayEvents_TimeOut() { m_canMove = false; }
};
