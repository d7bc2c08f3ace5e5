#pragma once

#include "game/crowd/FlockController.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

namespace platform
{
class TypeRegistry;
}

class FlockAgentPawn;

// On every follower: runs with the leader, is pulled towards it with distance and pushed away from
// its neighbours.
class FlockAIController : public FlockController
{
public:
    enum class FollowMode
    {
        NORMAL = 0,
        DONT_MOVE_TOWARDS_LEADER = 1,
    };

    static constexpr float MIN_PERSONAL_SPACE = 0.8f;
    static constexpr float MAX_PERSONAL_SPACE = 1.25f;

    FlockAIController() : FlockController(true) {}

    void SetCanMove(bool canMove) { m_canMove = canMove; }
    void SetFollowMode(FollowMode mode) { m_followMode = mode; }
    FollowMode GetFollowMode() const { return m_followMode; }
    float PersonalSpaceWeighting() const { return m_personalSpaceWeighting; }

    static void Register(platform::TypeRegistry& registry);

protected:
    friend struct CrowdBenchAccess; // bench/ times the crowd's per-frame work without the engine around it

    void OnStart() override;
    void OnUpdate(float deltaTime) override;

private:
    glm::vec3 CalculateVelocity() const;
    glm::vec3 LeaderVelocity() const;
    glm::vec3 LeaderAttraction() const;
    glm::vec3 NeighbourRepulsion() const;

    platform::Ref<FlockAgentPawn> m_leaderPawn;
    float m_personalSpaceWeighting = 1.0f;
    FollowMode m_followMode = FollowMode::NORMAL;
};
