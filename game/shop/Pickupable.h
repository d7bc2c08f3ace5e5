#pragma once

#include "game/crowd/Carryable.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/MovementRecorder.h"
#include "game/shop/DeliveryZone.h"
#include "kit/FloatCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>
#include <vector>

namespace platform
{
class BoxCollider;
class ConfigurableJoint;
class Rigidbody;
class TypeRegistry;
namespace render
{
class MeshRenderer;
}
} // namespace platform

// A shop item: a body with a money value that crowd members hold by its grab points (joints solved by
// the physics), carry into the truck's zone, and that then flies into the bin and is credited. It
// decides its own holding: which of a touching member's hands takes it, and when a stuck holder lets go.
class Pickupable : public Carryable
{
public:
    static constexpr float DELIVERY_FLIGHT_DURATION = 1.0f;

    bool CanBePickedUp() const;
    bool PelvisCarried() const override { return m_pelvisCarried; }
    void TouchedBy(FlockAgentPawn& pawn) override;
    void CarriedBy(FlockAgentPawn& pawn, float heldSeconds) override;
    // Holds the item by its free grab point nearest to `hand`; for a pelvis item otherHand takes the
    // matching second hold. Nothing happens when every point is held.
    void AttachTo(platform::Rigidbody* hand, FlockAgentPawn* pawn, platform::Rigidbody* otherHand);
    void PawnLetsGo(FlockAgentPawn* pawn);
    float AverageSpeedOverLastNSeconds(float numSeconds) const;
    int Value() const { return m_value; }
    void SetOriginalScaleBack();
    // The local scale it started with, which the tally shows it at again.
    const glm::vec3& OriginalScale() const { return m_originalScale; }

    // The free grab point nearest to a world position, -1 when all are held.
    int GetAttachPoint(const glm::vec3& handPos) const;
    // Length of the diagonal of the renderer's world bounds.
    float Size() const;

    bool IsWaitingToBeDelivered() const { return m_waitingToBeDelivered; }
    bool IsFlying() const { return m_moveTimer >= 0.0f && m_moveTimer < m_moveDuration; }
    float MoveTimer() const { return m_moveTimer; }
    float BinMoveTargetScale() const { return m_binMoveTargetScale; }
    int NumOfUtilizedAttachPoints() const { return m_numOfUtilizedAttachPoints; }
    FlockAgentPawn* AttachedPawn(int i) const;
    const std::vector<platform::Ref<platform::ConfigurableJoint>>& AttachPoints() const
    {
        return m_attachPoints;
    }
    const std::vector<platform::Ref<platform::ConfigurableJoint>>& HipAttachPoints() const
    {
        return m_hipAttachPoints;
    }
    DeliveryZone* MoveDeliveryZone() const { return m_moveDeliveryZone.Get(); }

    static bool FirstPick() { return s_firstPick; }
    static double TimeOfLastDelivery() { return s_timeOfLastDelivery; }

    static void Register(platform::TypeRegistry& registry);

    // Empty in data: every joint on the item's own object, in order.
    std::vector<platform::Ref<platform::ConfigurableJoint>> m_attachPoints;
    std::vector<platform::Ref<platform::BoxCollider>> m_colliders;
    bool m_pelvisCarried = false;
    float m_trajectoryHeight = 10.0f;
    ZendriGameplay::FloatCurve m_yTrajectory;
    ZendriGameplay::FloatCurve m_xzTrajectory = ZendriGameplay::FloatCurve::EaseInOut();
    float m_shrinkStartTime = 0.3f;
    float m_shrinkEndTime = 0.9f;
    platform::Ref<platform::render::MeshRenderer> m_renderer;
    int m_value = 100;

protected:
    void OnCreate() override;
    void OnDestroy() override;
    void OnUpdate(float deltaTime) override;
    void OnTriggerEnter(platform::Collider& other) override;

private:
    void GameplayEvents_GameStarted();
    void GameplayEvents_TimeOut();
    void DuplicateAttachPointsForHip();
    void Throw();
    void TryToDeliver();
    void DoDelivery();
    void UpdateMovementToBin(float deltaTime);
    void Land();
    void SetCollider(int i, bool enabled);
    void SeenThroughScenery(bool seen);

    static bool s_firstPick;
    static double s_timeOfLastDelivery;

    std::vector<platform::Ref<FlockAgentPawn>> m_attachedPawns;
    int m_numOfUtilizedAttachPoints = 0;
    float m_moveTimer = -1.0f;
    float m_moveDuration = DELIVERY_FLIGHT_DURATION;
    platform::Ref<platform::Rigidbody> m_rigidBody;
    platform::Ref<MovementRecorder> m_movementRecorder;
    std::vector<platform::Ref<platform::ConfigurableJoint>> m_hipAttachPoints;
    glm::vec3 m_moveOrigin{0.0f};
    glm::vec3 m_moveDestination{0.0f};
    glm::vec3 m_originalScale{1.0f};
    float m_binMoveTargetScale = 1.0f;
    platform::Ref<DeliveryZone> m_moveDeliveryZone;
    bool m_waitingToBeDelivered = false;
    // From the time-out to the next start: no flight begins, not even once the end crowd registers
    // with the flock, since the tally and the trip's total are already under way.
    bool m_timeIsUp = false;
};
