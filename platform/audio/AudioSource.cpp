/*
 * Plays one main voice and a list of one-shots for a component, all timed by the clock of the
 * AudioSystem. Most changes store a field or act on the voices and then call Advance, which gives
 * each voice its gain and drops those that ended; the system calls Advance as well whenever it
 * updates voices. m_system is set from OnEnable to OnDisable, and its being null is what turns
 * playing into a no-op, while the setters still store their values for later.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioVoice.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <algorithm>

namespace platform::audio
{

AudioSource::AudioSource() = default;

AudioSource::~AudioSource()
{
    // Torn down without a disable (the engine going away): the voices still hand back their channels.
    if (m_system)
        m_system->Remove(this);
}

void AudioSource::OnEnable()
{
    m_system = GetObject().GetEngine().FindSystem<AudioSystem>();
    if (!m_system)
        return;
    m_system->Add(this);
    // Play needs m_system, so this comes after the lookup.
    if (m_playOnEnable)
        Play();
}

void AudioSource::OnDisable()
{
    // The voices were made on the system's backend, so they go before the source lets go of the
    // system.
    Stop();
    if (m_system)
        m_system->Remove(this);
    m_system = nullptr;
}

// Called by the system's destructor while it walks its list of sources, so this must not call
// Remove. Clearing m_system also keeps this source's own destructor from reaching the dead system.
void AudioSource::Detach()
{
    m_voice.reset();
    m_oneShots.clear();
    m_paused = false;
    m_system = nullptr;
}

// Clamped on use, not when stored: after SetPitch(20), Pitch() still gives 20 while voices play at
// 16. This also covers a pitch loaded from data.
float AudioSource::EffectivePitch() const
{
    return std::clamp(m_pitch, MIN_PITCH, MAX_PITCH);
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip)
{
    // Setting the same clip again lets it play on.
    if (clip == m_clip)
        return;
    m_clip = std::move(clip);
    m_voice.reset();
    Advance();
}

void AudioSource::SetVolume(float volume)
{
    m_volume = std::clamp(volume, 0.0f, 1.0f);
    Advance();
}

void AudioSource::SetPitch(float pitch)
{
    m_pitch = pitch;
    if (!m_system)
        return;
    const double clock = m_system->Clock();
    if (m_voice)
        m_voice->SetPitch(EffectivePitch(), clock);
    // The scale applies to the pitch already clamped, and the product is clamped again: pitch 20
    // with scale 0.5 gives 16 * 0.5 = 8, not 10.
    for (OneShot& o : m_oneShots)
        o.m_voice->SetPitch(std::clamp(EffectivePitch() * o.m_pitchScale, MIN_PITCH, MAX_PITCH), clock);
    Advance();
}

void AudioSource::SetLoop(bool loop)
{
    m_loop = loop;
    if (m_system && m_voice)
        m_voice->SetLoop(loop, m_system->Clock());
    Advance();
}

void AudioSource::SetOutput(AudioMixerGroupRef group)
{
    m_output = std::move(group);
    Advance();
}

void AudioSource::StartClip(double delay)
{
    if (!m_system || !m_clip)
        return;
    const double clock = m_system->Clock();
    m_voice =
        std::make_unique<AudioVoice>(m_system->Backend(), m_clip, clock, delay, EffectivePitch(), m_loop);
    // Starting the clip ends a pause of the whole source. One-shots held by it must resume here,
    // since Resume does nothing once m_paused is false.
    m_paused = false;
    for (OneShot& o : m_oneShots)
        o.m_voice->Resume(clock);
    Advance();
}

void AudioSource::Play()
{
    StartClip(0.0);
}

void AudioSource::PlayDelayed(float seconds)
{
    StartClip(std::max(seconds, 0.0f));
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale, float pan,
                              float pitchScale)
{
    if (!m_system || !clip)
        return;
    const float pitch = std::clamp(EffectivePitch() * pitchScale, MIN_PITCH, MAX_PITCH);
    // The pitch scale is kept with the voice so that SetPitch can work out its pitch again.
    m_oneShots.push_back({std::make_unique<AudioVoice>(m_system->Backend(), std::move(clip),
                                                       m_system->Clock(), 0.0, pitch, false, pan),
                          std::max(volumeScale, 0.0f), pitchScale});
    Advance();
}

void AudioSource::Pause()
{
    // With nothing to hold, the source does not become paused.
    if (!m_system || (!m_voice && m_oneShots.empty()))
        return;
    const double clock = m_system->Clock();
    if (m_voice)
        m_voice->Pause(clock);
    for (OneShot& o : m_oneShots)
        o.m_voice->Pause(clock);
    m_paused = true;
    Advance();
}

void AudioSource::Resume()
{
    if (!m_system || !m_paused)
        return;
    const double clock = m_system->Clock();
    if (m_voice)
        m_voice->Resume(clock);
    for (OneShot& o : m_oneShots)
        o.m_voice->Resume(clock);
    m_paused = false;
    Advance();
}

void AudioSource::Stop()
{
    m_voice.reset();
    m_oneShots.clear();
    m_paused = false;
}

bool AudioSource::IsPlaying() const
{
    if (!m_system)
        return false;
    const double clock = m_system->Clock();
    // An ended voice stays until the next Advance, so its end is checked against the clock.
    if (m_voice && !m_voice->IsPaused() && !m_voice->IsEnded(clock))
        return true;
    return std::any_of(m_oneShots.begin(), m_oneShots.end(),
                       [&](const OneShot& o)
                       { return !o.m_voice->IsPaused() && !o.m_voice->IsEnded(clock); });
}

float AudioSource::Time() const
{
    if (!m_system || !m_voice)
        return 0.0f;
    const double clock = m_system->Clock();
    return m_voice->IsEnded(clock) ? 0.0f : static_cast<float>(m_voice->Position(clock));
}

void AudioSource::SetTime(float seconds)
{
    if (!m_system || !m_voice)
        return;
    m_voice->Seek(seconds, m_system->Clock());
    Advance();
}

float AudioSource::OutputVolume() const
{
    // Clamped again because a volume loaded from data does not pass through SetVolume. A volume of
    // 0.5 in a group heard at 0.8 gives 0.4.
    return std::clamp(m_volume, 0.0f, 1.0f) * (m_system ? m_system->EffectiveVolume(m_output) : 1.0f);
}

void AudioSource::Advance()
{
    if (!m_system)
        return;
    const double clock = m_system->Clock();
    const bool held = m_system->IsAppPaused();
    const float gain = OutputVolume();
    // Update returns false once a voice has ended. A one-shot's scale multiplies the source's
    // gain: 0.4 with scale 0.5 gives 0.2.
    if (m_voice && !m_voice->Update(clock, gain, held))
        m_voice.reset();
    std::erase_if(m_oneShots, [&](OneShot& o) { return !o.m_voice->Update(clock, gain * o.m_scale, held); });
    // With no voice left there is nothing to resume, so the pause ends too.
    if (!m_voice && m_oneShots.empty())
        m_paused = false;
}

void AudioSource::Register(TypeRegistry& registry)
{
    registry.Component<AudioSource>("AudioSource")
        .Field("m_clip", &AudioSource::m_clip)
        .Field("m_volume", &AudioSource::m_volume)
        .Field("m_pitch", &AudioSource::m_pitch)
        .Field("m_loop", &AudioSource::m_loop)
        .Field("m_playOnEnable", &AudioSource::m_playOnEnable)
        .Field("m_output", &AudioSource::m_output)
        .Operation("Play", &AudioSource::Play)
        .Operation("PlayDelayed", &AudioSource::PlayDelayed)
        .Operation("Pause", &AudioSource::Pause)
        .Operation("Resume", &AudioSource::Resume)
        .Operation("Stop", &AudioSource::Stop);
}

} // namespace platform::audio
