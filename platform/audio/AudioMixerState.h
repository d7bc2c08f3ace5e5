#pragma once

#include "platform/audio/AudioMixer.h"

#include <memory>
#include <vector>

namespace platform::audio
{

// The current group volumes of one mixer, and the transitions toward snapshots. Times are on the
// audio clock (AudioSystem::Clock), so a volume is known at any moment without per-frame work.
class AudioMixerState
{
public:
    explicit AudioMixerState(std::shared_ptr<const AudioMixer> mixer);

    const AudioMixer& Mixer() const { return *m_mixer; }
    const std::shared_ptr<const AudioMixer>& MixerPtr() const { return m_mixer; }

    // The group's own volume.
    float Volume(int group, double clock) const;
    // The group's volume times that of every group above it: what a source playing through it gets.
    float EffectiveVolume(int group, double clock) const;
    // At once; ends a transition of that group.
    void SetVolume(int group, float volume);
    // Moves every group linearly from its volume now to the snapshot's over seconds (at once for 0).
    void TransitionTo(int snapshot, double seconds, double clock);
    // The last snapshot transitioned to, or -1.
    int Snapshot() const { return m_snapshot; }

private:
    struct Ramp
    {
        float m_from = 1.0f;
        float m_to = 1.0f;
        double m_start = 0.0;
        double m_duration = 0.0;
    };
    std::shared_ptr<const AudioMixer> m_mixer;
    std::vector<Ramp> m_ramps; // per group
    int m_snapshot = -1;
};

} // namespace platform::audio
