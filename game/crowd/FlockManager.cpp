/*
 * Holds the crowd's list of pawns and answers all-pairs questions about it: the summed repulsion
 * on a pawn and its nearest neighbour. Both queries go through RefreshPositions, which copies
 * pointers and positions into parallel arrays at most once a frame unless the cache is
 * invalidated. Changing the list drops that cache, and code that moves a pawn by hand has to call
 * PositionsChanged.
 */
#include "game/crowd/FlockManager.h"

#include "game/crowd/CrowdRules.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/events/GameplayEvents.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"

#include <limits>

FlockManager* FlockManager::m_instance = nullptr;

FlockManager::FlockManager()
{
    // The manager constructed last becomes the one Existing() returns, which is why OnDestroy
    // clears the pointer only if it is still its own.
    m_instance = this;
}

void FlockManager::OnCreate()
{
    GameplayEvents::TimeOut.Subscribe(this, &FlockManager::ClearAgentList);
}

void FlockManager::OnDestroy()
{
    // A level's manager goes with its scene: nobody may reach it afterwards.
    if (m_instance == this)
        m_instance = nullptr;
    GameplayEvents::TimeOut.Unsubscribe(this, &FlockManager::ClearAgentList);
}

void FlockManager::AddFlockAgentPawn(FlockAgentPawn* pawn)
{
    // Add a pawn once only: nothing filters duplicates, and a second entry would double its
    // repulsion on the others.
    m_flockAgentPawns.emplace_back(pawn);
    m_resolvedValid = false;
}

void FlockManager::ClearAgentList()
{
    m_flockAgentPawns.clear();
    // Otherwise queries later in the same frame would still see the cleared pawns through
    // m_resolved.
    m_resolvedValid = false;
}

void FlockManager::RefreshPositions() const
{
    // Physics moves bodies only between the frame's updates, so one read per frame serves every query.
    const uint64_t frame = GetObject().GetEngine().GetTime().FrameCount();
    // The flag is needed besides the frame number: m_resolvedFrame starts at 0 and could match
    // before anything was read.
    if (m_resolvedValid && m_resolvedFrame == frame)
        return;
    m_resolved.resize(m_flockAgentPawns.size());
    m_positions.resize(m_flockAgentPawns.size());
    for (size_t i = 0; i < m_flockAgentPawns.size(); ++i)
    {
        const FlockAgentPawn* pawn = m_flockAgentPawns[i].Get();
        // A pawn that no longer exists leaves a null here, keeping both arrays aligned by index.
        // Its zero position is a filler, so readers must test the pointer first.
        m_resolved[i] = pawn;
        m_positions[i] = pawn ? pawn->GetPosition() : glm::vec3(0.0f);
    }
    m_resolvedFrame = frame;
    m_resolvedValid = true;
}

glm::vec3 FlockManager::CumulativeRepulsiveForce(const FlockAgentPawn& pawn) const
{
    RefreshPositions();
    // The asking pawn's position is read live, while its neighbours' come from the cache.
    const glm::vec3 p = pawn.GetPosition();
    glm::vec3 sum(0.0f);
    for (size_t i = 0; i < m_resolved.size(); ++i)
        if (m_resolved[i] && m_resolved[i] != &pawn)
            sum += RepulsionFrom(p, m_positions[i], m_repulsiveRange);
    // Steering is horizontal, so height differences between pawns must not push them up or down.
    sum.y = 0.0f;
    return sum;
}

// Compares squared ground distances, which order the same as real ones and need no root: offsets
// (3, 4) give 25 and (0, 4.5) gives 20.25, so the second wins. Height is ignored, a tie keeps the
// pawn registered earlier, and a pawn with no other in the list gets nullptr.
FlockAgentPawn* FlockManager::GetClosestPawn(const FlockAgentPawn& pawn) const
{
    RefreshPositions();
    const glm::vec3 p = pawn.GetPosition();
    const FlockAgentPawn* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    for (size_t i = 0; i < m_resolved.size(); ++i)
    {
        if (!m_resolved[i] || m_resolved[i] == &pawn)
            continue;
        const float dx = m_positions[i].x - p.x;
        const float dz = m_positions[i].z - p.z;
        const float s = dx * dx + dz * dz;
        if (s < bestDistance)
        {
            best = m_resolved[i];
            bestDistance = s;
        }
    }
    // The cache stores const pointers, but the list they came from refers to non-const pawns, so
    // the cast only restores that.
    return const_cast<FlockAgentPawn*>(best);
}

void FlockManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<FlockManager>("FlockManager")
        .Field("m_repulsiveRange", &FlockManager::m_repulsiveRange)
        .Field("m_minAttractionRange", &FlockManager::m_minAttractionRange)
        .Field("m_maxAttractionRange", &FlockManager::m_maxAttractionRange)
        .Field("m_repulsionWeighting", &FlockManager::m_repulsionWeighting)
        .Field("m_velocityMatchWeighting", &FlockManager::m_velocityMatchWeighting)
        .Field("m_attractionWeighting", &FlockManager::m_attractionWeighting)
        .Field("m_forceMultiplier", &FlockManager::m_forceMultiplier)
        .Field("m_forceThreshold", &FlockManager::m_forceThreshold)
        .Field("m_maxVelocity", &FlockManager::m_maxVelocity)
        .Field("m_playerPawn", &FlockManager::m_playerPawn);
}
