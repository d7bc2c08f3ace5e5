// The pawn's hands: what it holds. What it takes, with which hand and when it gives a thing up are
// the held thing's rules (Carryable); the hands keep it and tell it.
#include "game/crowd/FlockAgentPawn.h"

#include "game/crowd/Carryable.h"
#include "game/crowd/SpeedRecorder.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>

// Keeps, per hand, the item held and the level time it was taken, and passes what happens on to
// the item. A touched trigger leads to the item's TouchedBy, and CheckAbandoningPickups tells each
// held item how long it has been carried. TakeInHand fills a slot; ReleaseItem empties every slot
// that holds the item, so one call frees something held in both hands.
void FlockAgentPawn::ReleaseItem(Carryable& item)
{
    for (platform::Ref<Carryable>& held : m_pickupCarriedInHand)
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

int FlockAgentPawn::HandCount() const
{
    // Capped because the per-hand arrays have NUM_HANDS slots: three bodies in the template still
    // give 2, one body gives 1.
    return static_cast<int>(std::min<size_t>(m_hands.size(), NUM_HANDS));
}

platform::Rigidbody* FlockAgentPawn::Hand(int hand) const
{
    return hand >= 0 && hand < HandCount() ? m_hands[static_cast<size_t>(hand)].Get() : nullptr;
}

Carryable* FlockAgentPawn::CarriedInHand(int hand) const
{
    // Checked against NUM_HANDS, not HandCount(), since the slots exist even when the template
    // lists fewer hand bodies.
    return hand >= 0 && hand < NUM_HANDS ? m_pickupCarriedInHand[static_cast<size_t>(hand)].Get() : nullptr;
}

void FlockAgentPawn::TakeInHand(int hand, Carryable& item)
{
    if (hand < 0 || hand >= NUM_HANDS)
        return;
    m_pickupCarriedInHand[static_cast<size_t>(hand)] = &item;
    // Restarts this hand's hold time: taken at 12.0 and checked at 14.5, the item is told 2.5
    // seconds.
    m_timePickedUp[static_cast<size_t>(hand)] = GetObject().GetEngine().GetTime().TimeSinceLevelLoad();
}

float FlockAgentPawn::AverageTargetSpeed(float seconds) const
{
    const SpeedRecorder* recorder = m_speedRecorder.Get();
    return recorder ? recorder->AverageSpeedOverTime(seconds) : 0.0f;
}

void FlockAgentPawn::PickupTriggerEntered(platform::Collider& trigger)
{
    // The item is looked up on the trigger's direct parent, so a trigger without a parent, or
    // whose parent has no Carryable, is ignored.
    platform::Transform* parent = trigger.GetTransform().Parent();
    if (!parent)
        return;
    if (Carryable* item = parent->GetObject().GetComponent<Carryable>())
        item->TouchedBy(*this);
}

bool FlockAgentPawn::CanSee(const glm::vec3& point) const
{
    const platform::Transform* hips = m_puppetHips.Get();
    // A pawn without puppet hips, such as the leader, has no point to look from and sees nothing.
    if (!hips)
        return false;
    platform::PhysicsWorld* world = GetObject().GetEngine().FindSystem<platform::PhysicsWorld>();
    if (!world)
        return true;
    const glm::vec3 from = hips->Position();
    const float distance = glm::length(point - from);
    // Also keeps the division by distance below from dividing by zero.
    if (distance <= 0.0f)
        return true;
    platform::RaycastHit hit;
    // The ray ends at the point, so scenery behind it does not count, and trigger volumes do not
    // block the view.
    return !world->Raycast(from, (point - from) / distance, distance, static_cast<uint32_t>(m_sceneryMask),
                           hit, platform::PhysicsWorld::TriggerHits::IGNORE);
}

void FlockAgentPawn::CheckAbandoningPickups()
{
    // Without a recorder AverageTargetSpeed is 0 however the pawn moves, so held items are not
    // called at all.
    if (!m_speedRecorder)
        return;
    const float now = GetObject().GetEngine().GetTime().TimeSinceLevelLoad();
    // An item may call ReleaseItem from inside CarriedBy: that only nulls slots of a fixed-size
    // array, so the loop stays valid.
    for (size_t i = 0; i < m_pickupCarriedInHand.size(); ++i)
        if (Carryable* item = m_pickupCarriedInHand[i].Get())
            item->CarriedBy(*this, now - m_timePickedUp[i]);
}

void FlockAgentPawn::StartPickupCooldown()
{
    StartSequence(PickupCooldown());
}

platform::Sequence FlockAgentPawn::PickupCooldown()
{
    // Set before the first wait, so MayPickUp already refuses while the sequence waits its two
    // frames.
    m_dontPickAnythingUp = true;
    co_await platform::WaitFrame{};
    co_await platform::WaitFrame{};
    m_dontPickAnythingUp = false;
}
