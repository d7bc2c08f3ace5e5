/*
 * Plays clips on one audio source, which Init adds to the object and routes to a mixer group. Init
 * comes first: until then there is no source, and the calls that would play, stop or pause make no
 * sound change. Play sets up the source and starts a timed wait that runs the callback, while
 * Pause and Unpause act at once or start a fade that moves the volume frame by frame. Both paths
 * write the same source volume, so a Play during a fade changes the value the fade continues from.
 */
#include "sdk/AudioChannel.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <cmath>

namespace ZendriAudio
{

namespace
{
// Serves two purposes: the longest pause time still treated as immediate, and the volume gap below
// which a fade counts as finished.
constexpr float TOLERANCE = 1e-5f;

bool Near(float a, float b)
{
    return std::abs(a - b) < TOLERANCE;
}
} // namespace

void AudioChannel::Init(platform::audio::AudioMixerGroupRef mixerGroup)
{
    m_audioMixerGroup = std::move(mixerGroup);
    auto* source = GetObject().AddComponent<platform::audio::AudioSource>();
    // The parameter has been moved from by now, so the source is given the member.
    source->SetOutput(m_audioMixerGroup);
    m_audioSource = source;
}

void AudioChannel::SetLooping(bool looping)
{
    if (auto* source = GetAudioSource())
        source->SetLoop(looping);
}

void AudioChannel::Play(const AudioClipReference& clipRef, int delay, bool force, bool looping,
                        AudioCallback callback, float pitch)
{
    auto* source = GetAudioSource();
    if (!clipRef.audioClip || !source)
        return;
    // Refusing here, before anything is stored, leaves the running clip's callback, pitch and
    // volume as they were.
    if (source->IsPlaying() && !force)
        return;
    source->SetClip(clipRef.audioClip);
    source->SetPitch(pitch);
    m_callback = std::move(callback);
    // A base volume of 0.5 and a clip factor of 0.8 give a source volume of 0.4.
    source->SetVolume(m_baseVolume * clipRef.volume);
    source->SetLoop(looping);
    // Each play waits on its own: neither Stop nor a later play cancels it.
    StartSequence(WaitForClipEnd(clipRef.audioClip->Length()));
    // The rate is a double, so the division keeps its fraction: 22050 samples become 0.5 seconds.
    source->PlayDelayed(static_cast<float>(delay / DELAY_SAMPLE_RATE));
}

platform::Sequence AudioChannel::WaitForClipEnd(double seconds)
{
    co_await platform::WaitSeconds{seconds};
    // The callback held now, which a later play may have replaced; it stays held after the call.
    if (m_callback)
    {
        // Calls a copy, because the callback may itself call Play and replace m_callback while it
        // is still running.
        AudioCallback callback = m_callback;
        callback();
    }
}

void AudioChannel::PlayOneShot(const AudioClipReference& clipRef, float volume, float pitch)
{
    auto* source = GetAudioSource();
    if (!clipRef.audioClip || !source)
        return;
    source->PlayOneShot(clipRef.audioClip, clipRef.volume * volume);
    source->SetPitch(pitch);
}

void AudioChannel::Stop()
{
    if (auto* source = GetAudioSource())
        source->Stop();
}

void AudioChannel::Pause(float time)
{
    // Set before any fade begins, so GetChannelPaused is already true while the sound is still
    // fading out.
    m_channelPaused = true;
    if (time <= TOLERANCE)
    {
        if (auto* source = GetAudioSource())
            source->Pause();
        return;
    }
    StartPauseFade(0.0f, time);
}

void AudioChannel::Unpause(float time)
{
    m_channelPaused = false;
    if (time <= TOLERANCE)
    {
        if (auto* source = GetAudioSource())
            source->Resume();
        return;
    }
    StartPauseFade(m_baseVolume, time);
}

void AudioChannel::StartPauseFade(float target, float duration)
{
    // One pause fade runs at a time; two together would pull the volume toward different targets
    // in the same frame.
    if (m_pauseFn)
        StopSequence(m_pauseFn);
    m_pauseFn = StartSequence(FadeTo(target, duration));
}

platform::Sequence AudioChannel::FadeTo(float target, float duration)
{
    // A source's volume stays in [0, 1]; a target outside would never be reached.
    target = std::clamp(target, 0.0f, 1.0f);
    platform::Ref<platform::audio::AudioSource> ref = m_audioSource;
    platform::audio::AudioSource* source = ref.Get();
    if (!source)
        co_return;
    const float start = source->Volume();
    if (start <= 0.0f && target > 0.0f)
        source->Resume();
    // Volume change per second: from 0.8 to 0 over 2 s it is 0.4, so a frame of 0.05 s moves 0.02.
    // Pause and Unpause handle times up to TOLERANCE themselves, so duration is never 0 here.
    const float step = std::abs(target - start) / duration;
    platform::Time& time = GetObject().GetEngine().GetTime();
    for (;;)
    {
        // Looked up again after each wait, since the source may have been destroyed between
        // frames.
        source = ref.Get();
        if (!source)
            co_return;
        const float volume = source->Volume();
        if (Near(volume, target))
        {
            source->SetVolume(target);
            if (target <= 0.0f)
                source->Pause();
            co_return;
        }
        const float move = step * time.DeltaTime();
        // Stopping at the target keeps a long frame from overshooting, which would make the volume
        // swing around it without settling.
        source->SetVolume(volume < target ? std::min(volume + move, target)
                                          : std::max(volume - move, target));
        co_await platform::WaitFrame{};
    }
}

void AudioChannel::Register(platform::TypeRegistry& registry)
{
    registry.Component<AudioChannel>("ZendriAudio.AudioChannel")
        .Field("m_baseVolume", &AudioChannel::m_baseVolume)
        .Operation("Stop", &AudioChannel::Stop)
        .Operation("Pause", &AudioChannel::Pause)
        .Operation("Unpause", &AudioChannel::Unpause);
}

} // namespace ZendriAudio
