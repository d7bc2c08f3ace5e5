/*
 * Keeps one volume ramp per group and works out volumes from the clock when asked. Setting a
 * volume or starting a transition replaces ramps, while reading never changes them, so callers may
 * ask in any order.
 */
#include "platform/audio/AudioMixerState.h"

#include "platform/audio/AudioVoice.h"

#include <algorithm>

namespace platform::audio
{

AudioMixerState::AudioMixerState(std::shared_ptr<const AudioMixer> mixer) : m_mixer(std::move(mixer))
{
    // Equal ends and zero duration mark a group at rest.
    for (const AudioMixer::Group& g : m_mixer->Groups())
        m_ramps.push_back({g.m_volume, g.m_volume, 0.0, 0.0});
}

float AudioMixerState::Volume(int group, double clock) const
{
    // An unknown group counts as full volume, which leaves a product unchanged.
    if (group < 0 || group >= static_cast<int>(m_ramps.size()))
        return 1.0f;
    const Ramp& r = m_ramps[static_cast<size_t>(group)];
    // The first test also keeps the division below from dividing by zero.
    if (r.m_duration <= 0.0 || clock + AudioVoice::EPSILON >= r.m_start + r.m_duration)
        return r.m_to;
    // From 0.8 to 0.2 over 2 seconds, 0.5 seconds in, u is 0.25 and the volume 0.65.
    const double u = std::max(clock - r.m_start, 0.0) / r.m_duration;
    return static_cast<float>(r.m_from + (r.m_to - r.m_from) * u);
}

float AudioMixerState::EffectiveVolume(int group, double clock) const
{
    float volume = 1.0f;
    // Parents come before their children, so this walk always ends.
    for (int g = group; g >= 0 && g < static_cast<int>(m_ramps.size());
         g = m_mixer->Groups()[static_cast<size_t>(g)].m_parent)
        volume *= Volume(g, clock);
    return volume;
}

void AudioMixerState::SetVolume(int group, float volume)
{
    if (group < 0 || group >= static_cast<int>(m_ramps.size()))
        return;
    m_ramps[static_cast<size_t>(group)] = {volume, volume, 0.0, 0.0};
}

void AudioMixerState::TransitionTo(int snapshot, double seconds, double clock)
{
    if (snapshot < 0 || snapshot >= static_cast<int>(m_mixer->Snapshots().size()))
        return;
    m_snapshot = snapshot;
    for (size_t g = 0; g < m_ramps.size(); ++g)
    {
        const float target = m_mixer->SnapshotVolume(snapshot, static_cast<int>(g));
        // Starting from the volume at this moment lets a new transition interrupt a running one
        // without a jump.
        m_ramps[g] = {Volume(static_cast<int>(g), clock), target, clock, std::max(seconds, 0.0)};
    }
}

} // namespace platform::audio
