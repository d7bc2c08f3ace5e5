// The pawn's hands: taking, holding and letting go of shop items.
#include "game/crowd/FlockAgentPawn.h"

#include "game/crowd/SpeedRecorder.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "game/shop/ShopRules.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

// Empties the hand on the pawn's side only and doesn't touch the item itself. An item that isn't
// held changes nothing.
void FlockAgentPawn::ReleaseItem(Pickupable& item)
{
    for (platform::Ref<Pickupable>& held : m_pickupCarriedInHand)
        if (held.Get() == &item)
            held = nullptr;
}

void FlockAgentPawn::PlayThrowAnim()
{
    if (platform::animation::Animator* animator = m_animator.Get())
        animator->Play("Throw", -1, 0.0f);
}

platform::Rigidbody* FlockAgentPawn::PelvisNode() const
{
    return m_pelvis.Get();
}

Pickupable* FlockAgentPawn::CarriedInHand(int hand) const
{
    return hand >= 0 && hand < NUM_HANDS ? m_pickupCarriedInHand[static_cast<size_t>(hand)].Get() : nullptr;
}

void FlockAgentPawn::PickupTriggerEntered(platform::Collider& trigger)
{
    // The trigger sits on a child object and the item on its parent, so a trigger without a parent
    // can't belong to an item.
    platform::Transform* parent = trigger.GetTransform().Parent();
    if (!parent)
        return;
    if (Pickupable* item = parent->GetObject().GetComponent<Pickupable>())
        TouchedPickupable(*item);
}

bool FlockAgentPawn::IsDeliveryZone(const platform::Collider& trigger) const
{
    return trigger.GetObject().GetComponent<DeliveryZone>() != nullptr;
}

// Takes the item if a hand suits it and the pawn can see it. The state of the hands is first
// reduced to plain numbers and flags, from which ShopRules chooses the hand.
void FlockAgentPawn::TouchedPickupable(Pickupable& item)
{
    if (!item.CanBePickedUp() || m_dontPickAnythingUp)
        return;
    // Limits the choice to hands that data really provides, which keeps the m_hands lookups below
    // in range.
    const size_t hands = std::min<size_t>(m_hands.size(), NUM_HANDS);
    std::array<int, NUM_HANDS> heldIds{};
    std::array<bool, NUM_HANDS> heldPelvis{};
    for (size_t i = 0; i < hands; ++i)
    {
        const Pickupable* held = m_pickupCarriedInHand[i].Get();
        // Identities only need to tell items apart; 0 is an empty hand.
        heldIds[i] = held ? (held == &item ? 1 : 2) : 0;
        // An empty hand is never marked as carrying at the pelvis, because the null test comes
        // first.
        heldPelvis[i] = held && held->PelvisCarried();
    }
    const int hand =
        ShopRules::HandForItem(std::span<const int>(heldIds.data(), hands),
                               std::span<const bool>(heldPelvis.data(), hands), 1, item.PelvisCarried());
    // The hand is checked first, so the ray is cast only when there is a place for the item.
    if (hand < 0 || !ICanSee(item))
        return;
    const size_t i = static_cast<size_t>(hand);
    // A pelvis item hangs on the pelvis and gets the hand as its extra body; other items hang on
    // the hand alone.
    if (item.PelvisCarried())
        item.AttachTo(m_pelvis.Get(), this, m_hands[i].Get());
    else
        item.AttachTo(m_hands[i].Get(), this, nullptr);
    m_pickupCarriedInHand[i] = &item;
    // CheckAbandoningPickups measures the carrying time from here.
    m_timePickedUp[i] = GetObject().GetEngine().GetTime().TimeSinceLevelLoad();
}

// Casts a ray from the hips to the item that only the Floor and Default layers can block. Without
// hips the answer is no, so the leader takes nothing; without a physics world nothing can block
// the view.
bool FlockAgentPawn::ICanSee(const Pickupable& item) const
{
    const platform::Transform* hips = m_puppetHips.Get();
    if (!hips)
        return false;
    platform::PhysicsWorld* world = GetObject().GetEngine().FindSystem<platform::PhysicsWorld>();
    if (!world)
        return true;
    const glm::vec3 from = hips->Position();
    const glm::vec3 to = item.GetTransform().Position();
    const float distance = glm::length(to - from);
    // At zero distance there is no direction, and the division below would be by zero.
    if (distance <= 0.0f)
        return true;
    platform::RaycastHit hit;
    return !world->Raycast(from, (to - from) / distance, distance, static_cast<uint32_t>(m_sceneryMask), hit,
                           platform::PhysicsWorld::TriggerHits::IGNORE);
}

// Compares how long each item has been held, how fast the pawn wanted to go and how fast the item
// really moved, and drops items that ShopRules gives up on. Each hand is judged separately.
void FlockAgentPawn::CheckAbandoningPickups()
{
    const SpeedRecorder* recorder = m_speedRecorder.Get();
    if (!recorder)
        return;
    const float now = GetObject().GetEngine().GetTime().TimeSinceLevelLoad();
    for (size_t i = 0; i < m_pickupCarriedInHand.size(); ++i)
    {
        Pickupable* item = m_pickupCarriedInHand[i].Get();
        if (!item)
            continue;
        if (!ShopRules::ShouldAbandon(now - m_timePickedUp[i],
                                      recorder->AverageSpeedOverTime(ABANDON_PICKUP_AVERAGING_TIME),
                                      item->AverageSpeedOverLastNSeconds(ABANDON_PICKUP_AVERAGING_TIME)))
            continue;
        StartSequence(PickupCooldown());
        item->PawnLetsGo(this);
        platform::Log::Line("DROP!!!");
    }
}

// Refuses new items for two frames, so that the pawn doesn't take the dropped item straight back
// while it is still touching it.
platform::Sequence FlockAgentPawn::PickupCooldown()
{
    m_dontPickAnythingUp = true;
    co_await platform::WaitFrame{};
    co_await platform::WaitFrame{};
    m_dontPickAnythingUp = false;
}
