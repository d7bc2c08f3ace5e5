/*
 * Routes sound requests to one channel per mixer group, and turns music and effects on or off by
 * moving the mixer to one of four snapshots. Initialise comes first: it stores the delegate,
 * creates the channels from its mixer, then loads the saved switches and applies them. After that
 * a play goes by index to an AudioChannel, or straight to the audio system when the index is out
 * of range. Changing a switch applies the snapshot and then saves, while an advert uses the silent
 * snapshot without touching the switches.
 */
#include "sdk/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Sequence.h"
#include "sdk/AudioChannel.h"
#include "sdk/Orbalt.h"
#include "sdk/SequenceHost.h"

#include <algorithm>

namespace ZendriAudio
{

namespace
{
// Null when no engine is current or it has no audio system; callers then skip their work quietly.
platform::audio::AudioSystem* System()
{
    platform::Engine* engine = platform::Engine::CurrentOrNull();
    return engine ? engine->FindSystem<platform::audio::AudioSystem>() : nullptr;
}

platform::Sequence FadeVolume(platform::Ref<platform::audio::AudioSource> ref, float volume, float time)
{
    platform::audio::AudioSource* source = ref.Get();
    if (!source)
        co_return;
    const float start = source->Volume();
    const platform::Time& clock = platform::Engine::Current().GetTime();
    float elapsed = 0.0f;
    for (;;)
    {
        source = ref.Get();
        if (!source)
            co_return;
        if (elapsed >= time)
        {
            source->SetVolume(volume);
            co_return;
        }
        elapsed += clock.DeltaTime();
        // The cap keeps a late frame on target: 2.1 s elapsed of 2 s still counts as 1. time is
        // above 0 here, because SetChannelVolumeInTime sets the volume directly otherwise.
        source->SetVolume(start + (volume - start) * std::min(elapsed / time, 1.0f));
        co_await platform::WaitFrame{};
    }
}
} // namespace

void AudioManager::Initialise(IDelegate* del)
{
    m_delegate = del;
    // Finds out whether the delegate is also a component, whose destruction the Ref can notice.
    // Any other delegate must stay alive for as long as the manager may use it.
    auto* component = dynamic_cast<platform::Component*>(del);
    m_delegateIsComponent = component != nullptr;
    m_delegateComponent = component;
    if (!del)
        return;
    CreateChannels();
    // The default of 1 leaves a switch on when nothing was saved. The fields are set directly, as
    // the setters would save again and select a snapshot before both values are known.
    m_musicEnabled = ZendriCore::Zendri::GetInt(MUSIC_ENABLED_KEY, 1) == 1;
    m_sfxEnabled = ZendriCore::Zendri::GetInt(SFX_ENABLED_KEY, 1) == 1;
    SelectMixState();
}

const AudioManager::IDelegate* AudioManager::Delegate() const
{
    // The raw pointer would dangle once a component delegate is destroyed, so the Ref is asked
    // before it is handed out.
    if (m_delegateIsComponent && !m_delegateComponent)
        return nullptr;
    return m_delegate;
}

void AudioManager::CreateChannels()
{
    std::shared_ptr<const platform::audio::AudioMixer> mixer = m_delegate->GetAudioMixer();
    if (!mixer)
        return;
    platform::Engine& engine = platform::Engine::Current();
    const auto& groups = mixer->Groups();
    // Channel index equals group index, so CHANNEL_MUSIC, which is 1, is the mixer's second group.
    // Reordering the mixer's groups changes which one each channel constant reaches.
    for (size_t i = 0; i < groups.size(); ++i)
    {
        platform::Object* object =
            engine.CreateObject(groups[i].m_name + " Channel (" + std::to_string(i) + ")");
        auto* channel = object->AddComponent<AudioChannel>();
        // m_channels is filled only here, so losing these objects at a scene load would leave its
        // entries absent.
        engine.KeepAcrossLoads(object);
        channel->Init({mixer, static_cast<int>(i)});
        m_channels.emplace_back(channel);
    }
}

void AudioManager::MusicEnabled(bool value)
{
    m_musicEnabled = value;
    SelectMixState();
    SaveSwitches();
}

void AudioManager::SFXEnabled(bool value)
{
    m_sfxEnabled = value;
    SelectMixState();
    SaveSwitches();
}

void AudioManager::SaveSwitches()
{
    // Both switches are written whichever one changed, followed by a single Save.
    ZendriCore::Zendri::SetBool(MUSIC_ENABLED_KEY, m_musicEnabled);
    ZendriCore::Zendri::SetBool(SFX_ENABLED_KEY, m_sfxEnabled);
    ZendriCore::Zendri::Save();
}

void AudioManager::SelectMixState()
{
    const IDelegate* del = Delegate();
    platform::audio::AudioSystem* system = System();
    if (!del || !system)
        return;
    platform::audio::AudioMixerSnapshotRef snapshot;
    // Music on with effects off picks the music snapshot; both off picks the none snapshot.
    if (m_musicEnabled)
        snapshot = m_sfxEnabled ? del->GetAllSnapshot() : del->GetMusicSnapshot();
    else
        snapshot = m_sfxEnabled ? del->GetSFXSnapshot() : del->GetNoneSnapshot();
    system->TransitionTo(snapshot, 0.0f);
}

void AudioManager::MuteForAds()
{
    const IDelegate* del = Delegate();
    if (platform::audio::AudioSystem* system = System(); del && system)
        system->TransitionTo(del->GetNoneSnapshot(), 0.0f);
}

std::shared_ptr<const ZendriAudio::AudioSoundList> AudioManager::AudioSoundList() const
{
    const IDelegate* del = Delegate();
    return del ? del->GetAudioSoundList() : nullptr;
}

void AudioManager::Play(const AudioClipReference& clipRef, int channel, int delay, bool force, bool looping,
                        AudioCallback callback, float pitch)
{
    if (!IsValidChannel(channel))
    {
        // Only the clip is passed on: delay, force, looping, callback and pitch are dropped, so a
        // caller waiting for the callback gets none.
        PlayFreeStanding(clipRef);
        return;
    }
    // A valid index still gives null once the channel's object is destroyed; the play is then
    // dropped and not sent as a free-standing one.
    if (AudioChannel* c = GetChannel(channel))
        c->Play(clipRef, delay, force, looping, std::move(callback), pitch);
}

void AudioManager::PlayOneShot(const AudioClipReference& clip, int channel, float volume, float pitch)
{
    if (!IsValidChannel(channel))
    {
        PlayFreeStanding(clip);
        return;
    }
    if (AudioChannel* c = GetChannel(channel))
        c->PlayOneShot(clip, volume, pitch);
}

void AudioManager::PlayClipAtPoint(const AudioClipReference& clip, glm::vec3 /*position*/)
{
    PlayFreeStanding(clip);
}

void AudioManager::PlayFreeStanding(const AudioClipReference& clip)
{
    // Full volume through no group: the reference's volume factor is not applied.
    if (platform::audio::AudioSystem* system = System(); system && clip.audioClip)
        system->PlayOneShot(clip.audioClip, 1.0f);
}

void AudioManager::Stop(int channel)
{
    // Free-standing one-shots belong to no channel, so CHANNEL_ONESHOT stops nothing.
    if (!IsValidChannel(channel))
        return;
    if (AudioChannel* c = GetChannel(channel))
        c->Stop();
}

void AudioManager::SetLooping(int channel, bool looping)
{
    if (AudioChannel* c = GetChannel(channel))
        c->SetLooping(looping);
}

AudioChannel* AudioManager::GetChannel(int channel) const
{
    // Callers pass a valid channel; out of range still reads as absent rather than past the list.
    return IsValidChannel(channel) ? m_channels[static_cast<size_t>(channel)].Get() : nullptr;
}

platform::audio::AudioSource* AudioManager::GetAudioSourceForChannel(int channel) const
{
    AudioChannel* c = GetChannel(channel);
    return c ? c->GetAudioSource() : nullptr;
}

// Changes the source's volume and not the channel's base volume, so the channel's next Play sets
// it back to base volume times clip factor.
void AudioManager::SetChannelVolumeInTime(int channel, float volume, float time)
{
    platform::audio::AudioSource* source = GetAudioSourceForChannel(channel);
    if (!source)
        return;
    if (time <= 0.0f)
    {
        source->SetVolume(volume);
        return;
    }
    // A later fade does not stop an earlier one: both write until they end.
    ZendriCore::SequenceHost::Instance()->Run(FadeVolume(source, volume, time));
}

void AudioManager::PauseChannel(int channel, float time)
{
    if (AudioChannel* c = GetChannel(channel))
        c->Pause(time);
}

void AudioManager::UnpauseChannel(int channel, float time)
{
    if (AudioChannel* c = GetChannel(channel))
        c->Unpause(time);
}

} // namespace ZendriAudio
