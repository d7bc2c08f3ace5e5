#pragma once

#include "platform/core/Component.h"
#include "sdk/AudioManager.h"

namespace ZendriAudio
{

// The scene's side of the audio manager: the mixer, its four snapshots and the sound list, from data.
class AudioInterface : public platform::Component, public AudioManager::IDelegate
{
public:
    std::shared_ptr<const platform::audio::AudioMixer> GetAudioMixer() const override { return m_audioMixer; }
    platform::audio::AudioMixerSnapshotRef GetAllSnapshot() const override { return m_allSnapshot; }
    platform::audio::AudioMixerSnapshotRef GetNoneSnapshot() const override { return m_noneSnapshot; }
    platform::audio::AudioMixerSnapshotRef GetMusicSnapshot() const override { return m_musicSnapshot; }
    platform::audio::AudioMixerSnapshotRef GetSFXSnapshot() const override { return m_sfxSnapshot; }
    std::shared_ptr<const ZendriAudio::AudioSoundList> GetAudioSoundList() const override
    {
        return m_audioSoundList;
    }

    static void Register(platform::TypeRegistry& registry);

    std::shared_ptr<const platform::audio::AudioMixer> m_audioMixer;
    platform::audio::AudioMixerSnapshotRef m_allSnapshot;   // every group heard
    platform::audio::AudioMixerSnapshotRef m_noneSnapshot;  // nothing heard
    platform::audio::AudioMixerSnapshotRef m_musicSnapshot; // music only
    platform::audio::AudioMixerSnapshotRef m_sfxSnapshot;   // effects only
    std::shared_ptr<const ZendriAudio::AudioSoundList> m_audioSoundList;
};

} // namespace ZendriAudio
