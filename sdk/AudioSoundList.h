#pragma once

#include "platform/core/Reflected.h"

#include <functional>
#include <memory>

namespace platform
{
class TypeRegistry;
namespace audio
{
class AudioClip;
}
} // namespace platform

namespace ZendriAudio
{

// Called when a clip played on a channel has run its length.
using AudioCallback = std::function<void()>;

// A clip with its own volume factor. In data: {"audioClip": "audio/button_click", "volume": 0.8}.
struct AudioClipReference
{
    std::shared_ptr<const platform::audio::AudioClip> audioClip; // absent: every play does nothing
    float volume = 1.0f;
};

// The SDK's named sounds, an asset: {"type": "ZendriAudio.AudioSoundList", "AutoButton": {...}, ...}.
class AudioSoundList : public platform::Asset
{
public:
    AudioClipReference Example;
    AudioClipReference ButtonPositive;
    AudioClipReference ButtonNegative;
    AudioClipReference AutoButton;
    AudioClipReference Talk;
    AudioClipReference NewRecord;
    AudioClipReference MusicMain;
    AudioClipReference MusicMenu;

    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriAudio
