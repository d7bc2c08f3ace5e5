#pragma once

#include "game/crowd/Carryable.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "platform/data/Template.h"

#include <memory>
#include <vector>

namespace platform
{
class ConfigurableJoint;
class Transform;
class TypeRegistry;
namespace animation
{
class Animator;
}
} // namespace platform

// The truck's trigger volume and its controller: counts the crowd standing in it, drives the truck
// into place once they have left, pulses the bin for every landed item, ends the tutorial after its
// deliveries, and drives the truck away at the end of a level. Its sounds are DeliverySounds'.
class DeliveryZone : public NoFallingZone
{
public:
    static constexpr int REQUIRED_FTUE_DELIVERIES = 15;
    static constexpr const char* ANIM_DRIVE_IN = "drive into place";
    static constexpr const char* ANIM_PULSE_SMALL = "Pulse2";
    static constexpr const char* ANIM_PULSE_BIG = "Pulse3";
    static constexpr float DRIVE_OFF_SPEED = 4.5f;
    static constexpr float DRIVE_OFF_STRAIGHT_TIME = 12.0f;
    static constexpr float DRIVE_OFF_TURN_RATE = 0.25f; // radians per second

    glm::vec3 BinPosition() const;
    void PulseBin(int value);
    platform::Transform* MoneyUnitHUDAttachmentPoint() const { return m_moneyUnitHUDAttachmentPoint.Get(); }
    int NumberOfPeopleInTheDeliveryZone() const { return m_characterTouchingCount; }
    // Wraps around the list; null when the truck has no spawn points.
    platform::Transform* GetEndSequenceSpawnPoint(int i) const;
    int EndSequenceSpawnPointCount() const { return static_cast<int>(m_endSequencePawnSpawnPoints.size()); }
    void AnimateTruckDrivingOff();
    platform::Transform* TruckTransform() const { return m_bin.Get(); }
    platform::Transform* CameraTarget() const { return m_bin.Get(); }
    void AttachToTruck(platform::Component& pawn);

    bool TruckHasDrivenIn() const { return m_truckHasDrivenIn; }
    int DeliveryCount() const { return m_deliveryCount; }

    static void Register(platform::TypeRegistry& registry);

    platform::Ref<platform::Transform> m_bin;
    platform::Ref<platform::Transform> m_moneyUnitHUDAttachmentPoint;
    platform::Ref<platform::animation::Animator> m_binAnimator;
    platform::TemplateRef m_receivedItemParticleEffect;
    platform::TemplateRef m_receivedBigItemParticleEffect;
    std::vector<platform::Ref<platform::ConfigurableJoint>> m_ragdollAttachPoints;
    std::vector<platform::Ref<platform::Transform>> m_endSequencePawnSpawnPoints;

protected:
    void OnStart() override;
    void OnTriggerEnter(platform::Collider& other) override;
    void OnTriggerExit(platform::Collider& other) override;

private:
    void SpawnEffect(const platform::TemplateRef& effect);
    platform::Sequence EndOfTutorial();
    platform::Sequence DriveOff(platform::Ref<platform::Transform> root);
    platform::Sequence AttachToTruckSequence(platform::Ref<platform::Component> pawn);

    bool m_truckHasDrivenIn = false;
    int m_characterReferenceLayer = -1;
    int m_characterTouchingCount = 0;
    int m_deliveryCount = 0;
    bool m_firstDeliver = false;
    bool m_drivingOff = false;
};

// A second trigger volume that forwards items to its zone once enough people stand in that zone.
class ExtendedDeliveryZone : public platform::Component
{
public:
    DeliveryZone* GetDeliveryZone() const { return m_deliveryZone.Get(); }
    static void Register(platform::TypeRegistry& registry);

    platform::Ref<DeliveryZone> m_deliveryZone;
};

// Marks where a member of the end-of-level crowd stands on the truck.
class EndSequenceSpawnPoint : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);
};
