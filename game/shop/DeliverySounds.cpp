/*
 * Plays the sounds of an item landing in the delivery zone that sits on the same object. The
 * handler is subscribed from creation to destruction, filters out landings at other zones, and
 * then plays up to two clips, the pulse and the delivery sound; either may be left unset.
 */
#include "game/shop/DeliverySounds.h"

#include "game/events/GameplayEvents.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "game/shop/ShopRules.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "sdk/Orbalt.h"

void DeliverySounds::OnCreate()
{
    GameplayEvents::DeliveryLanded.Subscribe(this, &DeliverySounds::GameplayEvents_DeliveryLanded);
}

void DeliverySounds::OnDestroy()
{
    GameplayEvents::DeliveryLanded.Unsubscribe(this, &DeliverySounds::GameplayEvents_DeliveryLanded);
}

void DeliverySounds::GameplayEvents_DeliveryLanded(platform::Object& item, int value)
{
    const Pickupable* pickupable = item.GetComponent<Pickupable>();
    const DeliveryZone* zone = GetObject().GetComponent<DeliveryZone>();
    // An item without a Pickupable, or one bound for another zone, stays silent here.
    if (!pickupable || !zone || pickupable->MoveDeliveryZone() != zone)
        return;
    // A big item's pulse is the same rise, louder.
    const float pulseVolume = ShopRules::IsBigDelivery(value) ? 1.0f : 0.6f;
    // The value affects only this volume, 0.6 or 1.0; the delivery sound below is played at 1.0
    // for any item.
    if (m_pulseSound)
        ZendriCore::Zendri::PlayOneShotSFX({m_pulseSound, m_soundVolume}, pulseVolume);
    if (m_deliverySound)
        ZendriCore::Zendri::PlayOneShotSFX({m_deliverySound, m_soundVolume}, 1.0f);
}

void DeliverySounds::Register(platform::TypeRegistry& registry)
{
    registry.Component<DeliverySounds>("DeliverySounds")
        .Field("m_deliverySound", &DeliverySounds::m_deliverySound)
        .Field("m_pulseSound", &DeliverySounds::m_pulseSound)
        .Field("m_soundVolume", &DeliverySounds::m_soundVolume);
}
