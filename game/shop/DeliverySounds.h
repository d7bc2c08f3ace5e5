#pragma once

#include "platform/core/Component.h"

#include <memory>

namespace platform
{
class Object;
class TypeRegistry;
namespace audio
{
class AudioClip;
}
} // namespace platform

// The sounds of items landing in the truck's bin: beside the truck zone, for the landings there.
class DeliverySounds : public platform::Component
{
public:
    static void Register(platform::TypeRegistry& registry);

    // The cha-ching of a landed item and the rising pulse of the bin, on the effects channel.
    std::shared_ptr<const platform::audio::AudioClip> m_deliverySound;
    std::shared_ptr<const platform::audio::AudioClip> m_pulseSound;
    float m_soundVolume = 1.0f;

protected:
    void OnCreate() override;
    void OnDestroy() override;

private:
    void GameplayEvents_DeliveryLanded(platform::Object& item, int value);
};
