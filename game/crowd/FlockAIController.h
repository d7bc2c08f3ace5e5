#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

class FlockAgentPawn;

// On every follower: runs with the leader, is pulled towards it with distance and pushed away from
// its neighbours.
class FlockAIController : public platform::Component
{
public:
    enum class FollowMode
    {
        NORMAL = 0,
        DONT_MOVE_TOWARDS_LEADER = 1,
    };

    static constexpr float MIN_PERSONAL_SPACE = 0.8f;
    static constexpr float MAX_PERSONAL_SPACE = 1.25f;

    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode mode) { m_followMode = mode; }
    bool CanMove() const { return m_canMove; }
    FollowMode GetFollowMode() const { return m_followMode; }
    float PersonalSpaceWeighting() const { return m_personalSpaceWeighting; }
    FlockAgentPawn* Pawn() const;

    static void Register(platform::TypeRegistry& registry);

protected:
    friend struct CrowdBenchAccess; // bench/ times the crowd's per-frame work without the engine around it

    void OnCreate() override;
    void OnStart() override;
    void OnUpdate(float deltaTime) override;
    void OnDestroy() override;

private:
    void GameplayEvents_GameStarted() { m_canMove = true; }
    void GameplayEvents_TimeOut() { m_canMove = false; }
    glm::vec3 CalculateVelocity() const;
    glm::vec3 LeaderVelocity() const;
    glm::vec3 LeaderAttraction() const;
    glm::vec3 NeighbourRepulsion() const;

    platform::Ref<FlockAgentPawn> m_pawn;
    platform::Ref<FlockAgentPawn> m_leaderPawn;
    float m_personalSpaceWeighting = 1.0f;
    bool m_canMove = true;
    FollowMode m_followMode = FollowMode::NORMAL;
};
