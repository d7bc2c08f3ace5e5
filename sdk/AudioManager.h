#pragma once

#include "platform/audio/AudioMixer.h"
#include "platform/core/Ref.h"
#include "sdk/AudioSoundList.h"

#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class Component;
namespace audio
{
class AudioSource;
}
} // namespace platform

namespace ZendriAudio
{

class AudioChannel;

// The SDK's sound: one channel per mixer group, and the music and effects switches, kept in the save
// bucket "Audio", that pick the mixer's snapshot. Muting is done by the snapshots alone.
class AudioManager
{
public:
    static constexpr int CHANNEL_ONESHOT = -1;
    static constexpr int CHANNEL_MASTER = 0;
    static constexpr int CHANNEL_MUSIC = 1;
    static constexpr int CHANNEL_SFX = 2;

    // Where the manager finds its mixer, snapshots and sounds.
    class IDelegate
    {
    public:
        virtual ~IDelegate() = default;
        virtual std::shared_ptr<const platform::audio::AudioMixer> GetAudioMixer() const = 0;
        virtual platform::audio::AudioMixerSnapshotRef GetAllSnapshot() const = 0;
        virtual platform::audio::AudioMixerSnapshotRef GetNoneSnapshot() const = 0;
        virtual platform::audio::AudioMixerSnapshotRef GetMusicSnapshot() const = 0;
        virtual platform::audio::AudioMixerSnapshotRef GetSFXSnapshot() const = 0;
        virtual std::shared_ptr<const ZendriAudio::AudioSoundList> GetAudioSoundList() const = 0;
    };

    static constexpr const char* MUSIC_ENABLED_KEY = "MUSIC_ENABLED";
    static constexpr const char* SFX_ENABLED_KEY = "SFX_ENABLED";

    // Once: creates a channel per group of the delegate's mixer and reads the switches. Without a
    // delegate the manager has no channels and every play is a free-standing one-shot.
    void Initialise(IDelegate* del);

    bool MusicEnabled() const { return m_musicEnabled; }
    void MusicEnabled(bool value);
    bool SFXEnabled() const { return m_sfxEnabled; }
    void SFXEnabled(bool value);
    void SetMusicEnable(bool enable) { MusicEnabled(enable); }

    // Absent without a delegate.
    std::shared_ptr<const ZendriAudio::AudioSoundList> AudioSoundList() const;

    // A channel out of range plays the clip as a free-standing one-shot.
    void Play(const AudioClipReference& clipRef, int channel = CHANNEL_MASTER, int delay = 0,
              bool force = true, bool looping = false, AudioCallback callback = {}, float pitch = 1.0f);
    void PlayOneShot(const AudioClipReference& clip, int channel = CHANNEL_ONESHOT, float volume = 1.0f,
                     float pitch = 1.0f);
    // Sound has no place in this engine: the position is not heard.
    void PlayClipAtPoint(const AudioClipReference& clip, glm::vec3 position);
    void Stop(int channel = CHANNEL_MASTER);

    // These take a valid channel.
    void SetLooping(int channel, bool looping);
    AudioChannel* GetChannel(int channel = CHANNEL_MASTER) const;
    platform::audio::AudioSource* GetAudioSourceForChannel(int channel) const;
    // Fades the channel's source volume on the sequence host, whoever asked for it.
    void SetChannelVolumeInTime(int channel, float volume, float time);
    void PauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);
    void UnpauseChannel(int channel = CHANNEL_MASTER, float time = 0.0f);

    int ChannelCount() const { return static_cast<int>(m_channels.size()); }
    bool IsValidChannel(int channel) const { return channel >= 0 && channel < ChannelCount(); }

    // Advert hooks: silence while an advert shows, the switches' snapshot again afterwards.
    void MuteForAds();
    void HandleAdStartedShow() { MuteForAds(); }
    void HandleAdShown(const std::string& /*placement*/) { SelectMixState(); }
    void HandleAdFailedShow() { SelectMixState(); }

private:
    // The delegate while it lives; a component delegate reads as absent once destroyed.
    const IDelegate* Delegate() const;
    void CreateChannels();
    void SelectMixState();
    void SaveSwitches();
    static void PlayFreeStanding(const AudioClipReference& clip);

    IDelegate* m_delegate = nullptr;
    platform::Ref<platform::Component> m_delegateComponent;
    bool m_delegateIsComponent = false;
    std::vector<platform::Ref<AudioChannel>> m_channels;
    bool m_sfxEnabled = true;
    bool m_musicEnabled = true;
};

} // namespace ZendriAudio

// The project's own channels, after the SDK's.
struct ProjectAudioChannels
{
    static constexpr int CHANNEL_EXAMPLE = 3;
    static constexpr int CHANNEL_EXAMPLE2 = 4;
};
