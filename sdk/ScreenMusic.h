#pragma once

#include "sdk/BaseBehaviour.h"

#include <string>

namespace platform
{
class TypeRegistry;
}

namespace ZendriAudio
{

// Quiet background music for a screen: when the screen starts, the sound list's entry it names
// ("MusicMenu" or "MusicMain") loops on the music channel, unless that channel is already playing it,
// so going between screens with the same music does not restart it. The music switch mutes it
// through the mixer, as every sound is muted.
class ScreenMusic : public ZendriCore::BaseBehaviour
{
public:
    static void Register(platform::TypeRegistry& registry);

    std::string m_music = "MusicMain";

protected:
    void OnStart() override;
};

} // namespace ZendriAudio
