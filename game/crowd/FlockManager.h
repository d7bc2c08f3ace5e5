#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class TypeRegistry;
}

class FlockAgentPawn;

// The registry of the crowd and its tuning. Every pawn registers when it starts; the list empties as
// a whole on time-out and when the game manager clears it.
class FlockManager : public platform::Component
{
public:
    FlockManager();

    // The registry in use, never a new one: null without a crowd.
    static FlockManager* Existing() { return m_instance; }

    void AddFlockAgentPawn(FlockAgentPawn* pawn);
    void ClearAgentList();
    void SetPlayerFlockAgentPawn(FlockAgentPawn* pawn) { m_playerPawn = pawn; }
    FlockAgentPawn* GetPlayerPawn() const { return m_playerPawn.Get(); }
    int SizeOfFlock() const { return static_cast<int>(m_flockAgentPawns.size()); }
    float RepulsiveForce(float distance) const { return m_repulsiveRange / distance; }
    glm::vec3 CumulativeRepulsiveForce(const FlockAgentPawn& pawn) const;
    FlockAgentPawn* GetClosestPawn(const FlockAgentPawn& pawn) const;
    const std::vector<platform::Ref<FlockAgentPawn>>& Pawns() const { return m_flockAgentPawns; }
    // A pawn was moved by hand: the next query reads positions afresh.
    void PositionsChanged() { m_resolvedValid = false; }

    static void Register(platform::TypeRegistry& registry);

    float m_repulsiveRange = 1.0f;
    float m_minAttractionRange = 3.0f;
    float m_maxAttractionRange = 10.0f;
    float m_repulsionWeighting = 5.0f;
    float m_velocityMatchWeighting = 0.5f;
    float m_attractionWeighting = 1.0f;
    float m_forceMultiplier = 1.0f;
    float m_forceThreshold = 0.1f;
    float m_maxVelocity = 10.0f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    // The pawns and their positions, resolved once a frame for the all-pairs queries.
    void RefreshPositions() const;

    platform::Ref<FlockAgentPawn> m_playerPawn;
    std::vector<platform::Ref<FlockAgentPawn>> m_flockAgentPawns;
    mutable std::vector<const FlockAgentPawn*> m_resolved;
    mutable std::vector<glm::vec3> m_positions;
    mutable uint64_t m_resolvedFrame = 0;
    mutable bool m_resolvedValid = false;

    static FlockManager* m_instance;
};
