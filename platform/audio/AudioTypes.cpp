/*
 * Passes one registry to clips, mixers and audio sources in turn, and each adds its own types.
 */
#include "platform/PlatformTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"

namespace platform::audio
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    AudioClip::Register(registry);
    AudioMixer::Register(registry);
    AudioSource::Register(registry);
}

} // namespace platform::audio
