#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"
#include "sdk/AudioSoundList.h"
#include "sdk/BaseBehaviour.h"

namespace platform::audio
{
class AudioSource;
}

namespace ZendriAudio
{

// One mixer group's voice: plays one clip at a time on its own audio source, calls back when a clip's
// length has passed, and pauses or resumes with a fade.
class AudioChannel : public ZendriCore::BaseBehaviour
{
public:
    // Audio samples per second of a play's delay.
    static constexpr double DELAY_SAMPLE_RATE = 44100.0;

    // Adds the channel's audio source to its object and routes it to the group.
    void Init(platform::audio::AudioMixerGroupRef mixerGroup);

    // Takes effect at the next Play or Unpause.
    void SetVolume(float volume = 1.0f) { m_baseVolume = volume; }
    float GetVolume() const { return m_baseVolume; }
    bool GetChannelPaused() const { return m_channelPaused; }
    void SetLooping(bool looping);

    // delay is a count of samples at DELAY_SAMPLE_RATE. Without force, a playing channel keeps its clip.
    void Play(const AudioClipReference& clipRef, int delay = 0, bool force = true, bool looping = false,
              AudioCallback callback = {}, float pitch = 1.0f);
    // Over whatever plays; the channel's volume is not applied.
    void PlayOneShot(const AudioClipReference& clipRef, float volume = 1.0f, float pitch = 1.0f);
    void Stop();

    platform::audio::AudioSource* GetAudioSource() const { return m_audioSource.Get(); }
    const platform::audio::AudioMixerGroupRef& GetAudioMixerGroup() const { return m_audioMixerGroup; }

    // With time 0 (or below) at once; otherwise the volume fades to 0 and then the source pauses.
    void Pause(float time = 0.0f);
    // With time 0 (or below) at once; otherwise the source resumes and fades up to the channel volume.
    void Unpause(float time = 0.0f);

    static void Register(platform::TypeRegistry& registry);

private:
    platform::Sequence WaitForClipEnd(double seconds);
    platform::Sequence FadeTo(float target, float duration);
    void StartPauseFade(float target, float duration);

    float m_baseVolume = 1.0f;
    platform::Ref<platform::audio::AudioSource> m_audioSource;
    AudioCallback m_callback;
    platform::audio::AudioMixerGroupRef m_audioMixerGroup;
    bool m_channelPaused = false;
    platform::SequenceId m_pauseFn;
};

} // namespace ZendriAudio
