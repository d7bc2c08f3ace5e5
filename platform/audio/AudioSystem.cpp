/*
 * Drives all sound for an engine: it owns the backend, the audio clock, the volume state of each
 * mixer used and the one-shots that belong to no source. Animate, a change of app pause and a
 * snapshot transition all lead to UpdateVoices, which advances the registered sources and then its
 * own voices. Sources are held as plain pointers, so each must be removed before it is destroyed,
 * and the destructor detaches those still listed.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioVoice.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/audio/SdlAudioBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/data/DataLoader.h"

#include <algorithm>

namespace platform::audio
{

std::unique_ptr<AudioSystem> AudioSystem::Create(Engine& engine, bool device)
{
    std::unique_ptr<AudioBackend> backend;
    if (device)
    {
        std::string error;
        backend = SdlAudioBackend::Open(error);
        if (!backend)
            Log::Line("audio: no sound device (" + error + "); sound is silent");
        else
            engine.Data().SetRendersSoundsAtLoad(true);
    }
    if (!backend)
        backend = std::make_unique<NullAudioBackend>();
    return std::make_unique<AudioSystem>(engine, std::move(backend));
}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : m_engine(engine), m_backend(std::move(backend))
{
}

AudioSystem::~AudioSystem()
{
    // Sources outliving the system (an engine torn down in an unusual order) stop using it.
    for (AudioSource* source : m_sources)
        source->Detach();
}

// Unscaled time less all time spent paused. Paused at 10 and resumed at 14, it stays at 10
// throughout, goes on from 14 - 4 = 10, and reads 11 at time 15.
double AudioSystem::Clock() const
{
    return (m_appPaused ? m_pausedAt : m_engine.GetTime().UnscaledNow()) - m_pausedTotal;
}

void AudioSystem::SetAppPaused(bool paused)
{
    // A repeated pause must not move m_pausedAt, or the time already spent paused would be lost
    // from the total.
    if (paused == m_appPaused)
        return;
    const double now = m_engine.GetTime().UnscaledNow();
    if (paused)
        m_pausedAt = now;
    else
        m_pausedTotal += now - m_pausedAt;
    m_appPaused = paused;
    // Comes last, because the sources read both Clock and the paused flag.
    UpdateVoices();
}

AudioMixerState& AudioSystem::Mixer(const std::shared_ptr<const AudioMixer>& mixer)
{
    // States are matched by the mixer's address and made on first use, so problems are logged once
    // per mixer. Holding them by unique_ptr keeps returned references valid as the list grows.
    for (auto& state : m_mixers)
        if (&state->Mixer() == mixer.get())
            return *state;
    for (const std::string& problem : mixer->Problems())
        Log::Line("audio: mixer \"" + mixer->AssetPath() + "\": " + problem);
    m_mixers.push_back(std::make_unique<AudioMixerState>(mixer));
    return *m_mixers.back();
}

float AudioSystem::EffectiveVolume(const AudioMixerGroupRef& group)
{
    return group ? Mixer(group.m_mixer).EffectiveVolume(group.m_group, Clock()) : 1.0f;
}

float AudioSystem::GroupVolume(const AudioMixerGroupRef& group)
{
    return group ? Mixer(group.m_mixer).Volume(group.m_group, Clock()) : 1.0f;
}

void AudioSystem::SetGroupVolume(const AudioMixerGroupRef& group, float volume)
{
    if (group)
        Mixer(group.m_mixer).SetVolume(group.m_group, std::clamp(volume, 0.0f, 1.0f));
}

void AudioSystem::TransitionTo(const AudioMixerSnapshotRef& snapshot, float seconds)
{
    if (!snapshot)
        return;
    Mixer(snapshot.m_mixer).TransitionTo(snapshot.m_snapshot, seconds, Clock());
    // Updates now, so a transition of 0 seconds is heard without waiting for the next Animate.
    UpdateVoices();
}

void AudioSystem::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volume)
{
    if (!clip)
        return;
    auto voice = std::make_unique<AudioVoice>(*m_backend, std::move(clip), Clock(), 0.0, 1.0f, false);
    const float gain = std::clamp(volume, 0.0f, 1.0f);
    // The first update comes before storing, so a voice that reports its end at once is never
    // kept.
    if (voice->Update(Clock(), gain, m_appPaused))
        m_detached.push_back({std::move(voice), gain});
}

void AudioSystem::Animate(double /*deltaTime*/, double /*unscaledDeltaTime*/)
{
    // The deltas are unused, as voices work from Clock; the backend is updated after them.
    UpdateVoices();
    m_backend->Update();
}

void AudioSystem::UpdateVoices()
{
    // Advance must not add or remove sources, since that would change the list during this loop.
    for (AudioSource* source : m_sources)
        source->Advance();
    const double clock = Clock();
    std::erase_if(m_detached,
                  [&](Detached& d) { return !d.m_voice->Update(clock, d.m_volume, m_appPaused); });
}

void AudioSystem::Add(AudioSource* source)
{
    // A source listed twice would be advanced twice in each update.
    if (std::find(m_sources.begin(), m_sources.end(), source) == m_sources.end())
        m_sources.push_back(source);
}

void AudioSystem::Remove(AudioSource* source)
{
    std::erase(m_sources, source);
}

} // namespace platform::audio
