/*
 * Steers one follower: each update sums the leader's velocity, a pull towards the leader and the
 * push of the neighbours, caps the sum, slides it along obstacles and hands it to the pawn as its
 * target velocity. Weights and ranges are read from the FlockManager every time, so a change to
 * them shows in the next update. The personal space factor is drawn once, at the start.
 */
#include "game/crowd/FlockAIController.h"

#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "kit/Utils.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

namespace
{
constexpr float END_CROWD_VELOCITY_WEIGHT = 2.0f;
constexpr float END_CROWD_REPULSION_SCALE = 0.05f;
} // namespace

void FlockAIController::OnStart()
{
    FlockController::OnStart();
    // The factor scales this follower's repulsion, so spacing varies across the crowd; a draw of
    // 0.5 gives 0.8 + 0.45 * 0.5 = 1.025.
    m_personalSpaceWeighting = MIN_PERSONAL_SPACE + (MAX_PERSONAL_SPACE - MIN_PERSONAL_SPACE) *
                                                        GetObject().GetEngine().GetRandom().Value();
    // If there is no leader at this moment the reference stays empty, and the velocity and
    // attraction terms are zero.
    if (const FlockManager* manager = FlockManager::Existing())
        m_leaderPawn = manager->GetPlayerPawn();
}

void FlockAIController::OnUpdate(float /*deltaTime*/)
{
    FlockAgentPawn* pawn = PawnToSteer();
    if (!pawn)
        return;
    const FlockManager* manager = FlockManager::Existing();
    const float maxVelocity = manager ? manager->m_maxVelocity : 10.0f;
    glm::vec3 v = CalculateVelocity();
    // Compared squared to spare the root: a speed of 12 against a cap of 10 tests 144 > 100.
    if (glm::dot(v, v) > maxVelocity * maxVelocity)
        v = ZendriGameplay::Utils::LimitMagnitude(v, maxVelocity);
    // A follower whose way to the leader runs into a shelf goes along it and round its end.
    v = SlideAlongObstacles(*pawn, v);
    pawn->SetTargetVelocity(v);
}

glm::vec3 FlockAIController::CalculateVelocity() const
{
    const FlockManager* manager = FlockManager::Existing();
    if (!manager)
        return glm::vec3(0.0f);
    float wv = manager->m_velocityMatchWeighting;
    const float wa = manager->m_attractionWeighting;
    float wr = manager->m_repulsionWeighting;
    const glm::vec3 l = LeaderVelocity();
    const glm::vec3 n = NeighbourRepulsion();
    glm::vec3 a(0.0f);
    if (m_followMode == FollowMode::NORMAL)
    {
        a = LeaderAttraction();
    }
    else
    {
        // Outside NORMAL the pull stays zero, the velocity weight is fixed and repulsion drops to
        // a twentieth, so followers mostly copy the leader's motion.
        wv = END_CROWD_VELOCITY_WEIGHT;
        wr *= END_CROWD_REPULSION_SCALE;
    }
    return FollowerVelocity(l, a, n, wv, wa, wr, m_personalSpaceWeighting);
}

glm::vec3 FlockAIController::LeaderVelocity() const
{
    const FlockAgentPawn* leader = m_leaderPawn.Get();
    // A leader that is gone counts as standing still.
    return leader ? leader->GetVelocity() : glm::vec3(0.0f);
}

glm::vec3 FlockAIController::LeaderAttraction() const
{
    const FlockAgentPawn* leader = m_leaderPawn.Get();
    const FlockManager* manager = FlockManager::Existing();
    if (!leader || !manager)
        return glm::vec3(0.0f);
    // The leading :: is needed: this member's name hides the free function that does the
    // calculation.
    return ::LeaderAttraction(GetTransform().Position(), leader->GetPosition(), manager->m_minAttractionRange,
                              manager->m_maxAttractionRange);
}

glm::vec3 FlockAIController::NeighbourRepulsion() const
{
    const FlockManager* manager = FlockManager::Existing();
    const FlockAgentPawn* pawn = m_pawn.Get();
    return manager && pawn ? manager->CumulativeRepulsiveForce(*pawn) : glm::vec3(0.0f);
}

void FlockAIController::Register(platform::TypeRegistry& registry)
{
    registry.Component<FlockAIController>("FlockAIController")
        .Field("m_pawn", &FlockAIController::m_pawn)
        .Field("m_canMove", &FlockAIController::m_canMove)
        .Operation("SetCanMove", &FlockAIController::SetCanMove);
}
