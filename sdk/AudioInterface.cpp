/*
 * Binds the mixer, four snapshots and sound list to their data names; AudioManager reads them
 * through the IDelegate getters, and a mixer left unset is null there, so no channels are created.
 */
#include "sdk/AudioInterface.h"

#include "platform/data/Registration.h"

namespace ZendriAudio
{

void AudioInterface::Register(platform::TypeRegistry& registry)
{
    registry.Component<AudioInterface>("ZendriAudio.AudioInterface")
        .Field("m_audioMixer", &AudioInterface::m_audioMixer)
        .Field("m_allSnapshot", &AudioInterface::m_allSnapshot)
        .Field("m_noneSnapshot", &AudioInterface::m_noneSnapshot)
        .Field("m_musicSnapshot", &AudioInterface::m_musicSnapshot)
        .Field("m_sfxSnapshot", &AudioInterface::m_sfxSnapshot)
        .Field("m_audioSoundList", &AudioInterface::m_audioSoundList);
}

} // namespace ZendriAudio
