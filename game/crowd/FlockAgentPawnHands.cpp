// The pawn's hands: taking, holding and letting go of shop items. Filled in with the items.
#include "game/crowd/FlockAgentPawn.h"

#include "platform/physics/Rigidbody.h"

// Every hand slot holding the item becomes empty.
void FlockAgentPawn::ReleaseItem(Pickupable& /*item*/) {}

// Plays the animator state "Throw" from its beginning.
void FlockAgentPawn::PlayThrowAnim() {}

platform::Rigidbody* FlockAgentPawn::PelvisNode() const
{
    return m_pelvis.Get();
}

Pickupable* FlockAgentPawn::CarriedInHand(int /*hand*/) const
{
    return nullptr;
}

// A trigger on the pickup layer was entered: finds the item and touches it.
void FlockAgentPawn::PickupTriggerEntered(platform::Collider& /*trigger*/) {}

// The trigger belongs to the truck's delivery zone, where nobody falls.
bool FlockAgentPawn::IsDeliveryZone(const platform::Collider& /*trigger*/) const
{
    return false;
}

// Takes the item with the lowest free hand, if it may and can see it.
void FlockAgentPawn::TouchedPickupable(Pickupable& /*item*/) {}

// A ray from the hips to the item against the scenery mask hits nothing.
bool FlockAgentPawn::ICanSee(const Pickupable& /*item*/) const
{
    return false;
}

// Drops an item held long enough that will not move while the pawn is told to run.
void FlockAgentPawn::CheckAbandoningPickups() {}

// No pickups for two frames.
platform::Sequence FlockAgentPawn::PickupCooldown()
{
    co_return;
}
