/*
 * Runs a truck from arrival to departure. Trigger enters and exits keep a count of the crowd's
 * colliders, and the truck drives in when that count first falls back to zero. Each landed item
 * then calls PulseBin, which animates the bin, spawns effects and counts deliveries towards the
 * end of the tutorial. The drive away and the placing of a pawn on the truck are sequences spread
 * over many frames, so they hold their targets through Ref and look again after waiting, since a
 * target may be gone by then.
 */
#include "game/shop/DeliveryZone.h"

#include "game/economy/EconomyRules.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/events/GameplayEvents.h"
#include "game/shop/ShopRules.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/LayerTable.h"
#include "platform/data/Registration.h"
#include "platform/physics/Collider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/puppet/RagdollPuppet.h"

#include <algorithm>
#include <glm/gtx/quaternion.hpp>

void DeliveryZone::OnStart()
{
    // Looked up by name once and then compared as a number on each trigger event.
    m_characterReferenceLayer = GetObject().GetEngine().Layers().NameToLayer("CharacterReference");
}

glm::vec3 DeliveryZone::BinPosition() const
{
    const platform::Transform* bin = m_bin.Get();
    return bin ? bin->Position() : GetTransform().Position();
}

void DeliveryZone::OnTriggerEnter(platform::Collider& other)
{
    if (other.GetObject().Layer() != m_characterReferenceLayer)
        return;
    // Counts colliders on that layer, one for each enter, so an exit must take off exactly one.
    ++m_characterTouchingCount;
}

void DeliveryZone::OnTriggerExit(platform::Collider& other)
{
    if (other.GetObject().Layer() != m_characterReferenceLayer)
        return;
    // A crowd member that was already inside when the zone started never entered it.
    m_characterTouchingCount = std::max(0, m_characterTouchingCount - 1);
    // Happens once. The flag is set even when there is no animator, because AnimateTruckDrivingOff
    // refuses to run without it.
    if (m_characterTouchingCount == 0 && !m_truckHasDrivenIn)
    {
        if (platform::animation::Animator* animator = m_binAnimator.Get())
            animator->Play(ANIM_DRIVE_IN);
        m_truckHasDrivenIn = true;
    }
}

void DeliveryZone::SpawnEffect(const platform::TemplateRef& effect)
{
    if (!effect)
        return;
    platform::Engine& engine = GetObject().GetEngine();
    // The effect appears at the bin's position at this moment and is not parented to it, so it
    // does not follow the truck.
    if (platform::Object* spawned = engine.Instantiate(*effect))
        spawned->GetTransform().SetPosition(BinPosition());
}

void DeliveryZone::PulseBin(int value)
{
    platform::animation::Animator* animator = m_binAnimator.Get();
    if (!ShopRules::IsBigDelivery(value))
    {
        if (animator)
            animator->Play(ANIM_PULSE_SMALL);
    }
    else
    {
        if (animator)
            animator->Play(ANIM_PULSE_BIG);
        // A big item gets this effect on top of the ordinary one, which is spawned for both sizes.
        SpawnEffect(m_receivedBigItemParticleEffect);
    }
    SpawnEffect(m_receivedItemParticleEffect);
    if (!m_firstDeliver)
    {
        m_firstDeliver = true;
        GameplayEvents::SendShowFTUETextEvent("COLLECT MORE!");
    }
    // Counted before the tutorial test, so the number passed on includes this delivery.
    ++m_deliveryCount;
    // A store that has no such key yet counts as a tutorial still to be finished.
    const bool tutorialDone = ZendriGameplay::KeyValueStoreExtension::GetBool(GetObject().GetEngine().Store(),
                                                                              economy::KEY_FTUE, false);
    if (ShopRules::EndsTutorial(m_deliveryCount, tutorialDone, REQUIRED_FTUE_DELIVERIES))
    {
        GameplayEvents::SendShowFTUETextEvent("");
        GameplayEvents::SendFTUEGoodJobMessageEvent();
        GameplayEvents::SendTimeOutEvent();
        // The end-of-game event follows two seconds later, from the sequence, while the messages
        // above go out at once.
        StartSequence(EndOfTutorial());
    }
}

platform::Sequence DeliveryZone::EndOfTutorial()
{
    co_await platform::WaitSeconds{2.0};
    GameplayEvents::SendShowEndOfGameSequenceEvent();
}

platform::Transform* DeliveryZone::GetEndSequenceSpawnPoint(int i) const
{
    if (m_endSequencePawnSpawnPoints.empty())
        return nullptr;
    const int n = static_cast<int>(m_endSequencePawnSpawnPoints.size());
    // The remainder of a negative number is negative in C++, so n is added and the remainder taken
    // again. With three points, 4 gives 1 and -1 gives 2. The entry found may itself be an empty
    // reference.
    return m_endSequencePawnSpawnPoints[static_cast<size_t>(((i % n) + n) % n)].Get();
}

void DeliveryZone::AnimateTruckDrivingOff()
{
    // Needs a truck that has arrived, and starts the drive only once. Without an animator the call
    // returns before m_drivingOff is set, so a later call may still succeed.
    if (!m_truckHasDrivenIn || m_drivingOff)
        return;
    platform::animation::Animator* animator = m_binAnimator.Get();
    if (!animator)
        return;
    m_drivingOff = true;
    // Taken before the animator is destroyed, as the transform is reached through it and has to
    // outlast it.
    platform::Ref<platform::Transform> root = &animator->GetTransform();
    // The truck's own animation would put it back in place every frame, this one included.
    animator->SetEnabled(false);
    GetObject().GetEngine().Destroy(animator);
    StartSequence(DriveOff(root));
}

platform::Sequence DeliveryZone::DriveOff(platform::Ref<platform::Transform> root)
{
    platform::Engine& engine = GetObject().GetEngine();
    float timer = 0.0f;
    do
    {
        const float dt = engine.GetTime().DeltaTime();
        timer += dt;
        // The first stretch runs straight along negative x in the parent's space: 4.5 units a
        // second for 12 seconds, about 54 units.
        if (platform::Transform* r = root.Get())
            r->SetLocalPosition(r->LocalPosition() + glm::vec3(-1.0f, 0.0f, 0.0f) * DRIVE_OFF_SPEED * dt);
        co_await platform::WaitFrame{};
    } while (timer < DRIVE_OFF_STRAIGHT_TIME);
    for (;;)
    {
        const float dt = engine.GetTime().DeltaTime();
        platform::Transform* r = root.Get();
        // The loop has no other exit: the truck keeps driving until its transform is gone.
        if (!r)
            co_return;
        // Turn the right axis toward the forward axis, a little each frame.
        const glm::vec3 right = r->Right();
        const glm::vec3 forward = r->Forward();
        // Rounding can push the dot product just past 1, where acos gives NaN; the clamp prevents
        // that. Both axes belong to the same transform and stay at right angles, so the turn goes
        // on at 0.25 radians a second, a quarter turn in about 6.3 seconds.
        const float angle = std::acos(std::clamp(glm::dot(right, forward), -1.0f, 1.0f));
        const glm::vec3 axis = glm::cross(right, forward);
        // Normalising an axis of no length would give NaN and spoil the rotation for good.
        if (angle > 1e-5f && glm::length(axis) > 1e-6f)
        {
            const float step = std::min(angle, DRIVE_OFF_TURN_RATE * dt);
            r->SetRotation(glm::angleAxis(step, glm::normalize(axis)) * r->Rotation());
        }
        // The heading comes from the bin when there is one, otherwise from the root. Its y is
        // dropped below, so a tilted bin cannot make the truck climb or sink.
        const glm::vec3 b = m_bin ? m_bin->Right() : r->Right();
        r->SetPosition(r->Position() + glm::vec3(-b.x, 0.0f, -b.z) * DRIVE_OFF_SPEED * dt);
        co_await platform::WaitFrame{};
    }
}

void DeliveryZone::AttachToTruck(platform::Component& pawn)
{
    StartSequence(AttachToTruckSequence(&pawn));
}

platform::Sequence DeliveryZone::AttachToTruckSequence(platform::Ref<platform::Component> pawn)
{
    if (!pawn)
        co_return;
    platform::Log::Line("Attach to truck " + pawn->GetObject().Name());
    // Only the first attach point is used; without one the pawn is not moved, but its puppet still
    // changes mode twice.
    platform::ConfigurableJoint* joint =
        m_ragdollAttachPoints.empty() ? nullptr : m_ragdollAttachPoints[0].Get();
    // Searched anew at each use, because the pawn may vanish during the waits; it then gives null
    // and the step is skipped.
    auto puppet = [&pawn]() -> platform::puppet::RagdollPuppet* {
        return pawn ? pawn->GetObject().GetComponentInChildren<platform::puppet::RagdollPuppet>(true)
                    : nullptr;
    };
    // The puppet is kinematic while its parent is moved, with half a second before and after the
    // move, and becomes active again at the end.
    if (platform::puppet::RagdollPuppet* p = puppet())
        p->SetMode(platform::puppet::RagdollPuppet::Mode::KINEMATIC);
    co_await platform::WaitSeconds{0.5};
    if (pawn && joint)
    {
        const glm::vec3 anchor = joint->Anchor();
        if (platform::Transform* parent = pawn->GetTransform().Parent())
            parent->SetPosition(anchor);
        platform::Log::Line("joint.anchor " + std::to_string(anchor.x) + "," + std::to_string(anchor.y) +
                            "," + std::to_string(anchor.z));
    }
    co_await platform::WaitSeconds{0.5};
    if (platform::puppet::RagdollPuppet* p = puppet())
        p->SetMode(platform::puppet::RagdollPuppet::Mode::ACTIVE);
}

void DeliveryZone::Register(platform::TypeRegistry& registry)
{
    registry.Component<DeliveryZone>("DeliveryZone")
        .Field("m_bin", &DeliveryZone::m_bin)
        .Field("m_moneyUnitHUDAttachmentPoint", &DeliveryZone::m_moneyUnitHUDAttachmentPoint)
        .Field("m_binAnimator", &DeliveryZone::m_binAnimator)
        .Field("m_receivedItemParticleEffect", &DeliveryZone::m_receivedItemParticleEffect)
        .Field("m_receivedBigItemParticleEffect", &DeliveryZone::m_receivedBigItemParticleEffect)
        .Field("m_ragdollAttachPoints", &DeliveryZone::m_ragdollAttachPoints)
        .Field("m_endSequencePawnSpawnPoints", &DeliveryZone::m_endSequencePawnSpawnPoints)
        .Operation("AnimateTruckDrivingOff", &DeliveryZone::AnimateTruckDrivingOff);
}

void ExtendedDeliveryZone::Register(platform::TypeRegistry& registry)
{
    registry.Component<ExtendedDeliveryZone>("ExtendedDeliveryZone")
        .Field("m_deliveryZone", &ExtendedDeliveryZone::m_deliveryZone);
}

void EndSequenceSpawnPoint::Register(platform::TypeRegistry& registry)
{
    registry.Component<EndSequenceSpawnPoint>("EndSequenceSpawnPoint");
}
