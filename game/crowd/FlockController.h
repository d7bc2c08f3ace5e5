#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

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

    platform::Ref<FlockAgentPawn> m_pawn;
    bool m_canMove;

private:
    void GameplayEvents_GameStarted() { m_canMove = true; }
    void GameplayEvents_TimeOut() { m_canMove = false; }
};
