#pragma once

#include "platform/audio/SynthDesc.h"
#include "platform/core/Reflected.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace platform::audio
{

// A sound's samples: float, interleaved, one or two channels. Written in data either as a WAV file
// under the data folder or as a synthesis description:
//   {"type": "AudioClip", "file": "audio/step.wav"}
//   {"type": "AudioClip", "synth": {"notes": [...], "sequences": [...]}}
// One of the two is given ("synth" wins when both are). A description is rendered the first time its
// samples are needed, so a run that plays no sound (headless) never spends time on it; where a device
// plays them, the loader renders them as they load instead.
class AudioClip : public Asset
{
public:
    struct Samples
    {
        std::vector<float> m_data; // interleaved frames
        int m_channels = 1;
        int m_sampleRate = 44100;
    };
    // Field values, one per way of writing a clip in data.
    struct FileSource
    {
        Samples m_samples;
    };
    struct SynthSource
    {
        std::shared_ptr<const SynthDesc> m_desc; // absent when the clip has no description
        mutable Samples m_samples;               // rendered from it on first use
    };

    AudioClip() = default;
    AudioClip(std::vector<float> interleaved, int channels, int sampleRate);
    static std::shared_ptr<AudioClip> FromSynth(const SynthDesc& desc);

    const std::vector<float>& Data() const { return Current().m_data; }
    int Channels() const { return m_synth.m_desc ? 1 : m_file.m_samples.m_channels; }
    int SampleRate() const
    {
        return m_synth.m_desc ? m_synth.m_desc->m_sampleRate : m_file.m_samples.m_sampleRate;
    }
    size_t FrameCount() const;
    // Seconds at pitch 1.
    double Length() const { return static_cast<double>(FrameCount()) / SampleRate(); }

    // The clip from fromSeconds to its end as heard at pitch, resampled (linearly) to rate and
    // channels: mono is copied to every channel, stereo is averaged to mono.
    std::vector<float> Resampled(int rate, int channels, double pitch, double fromSeconds = 0.0) const;

    static void Register(TypeRegistry& registry);

private:
    const Samples& Current() const;

    FileSource m_file; // also holds clips made in code
    SynthSource m_synth;
};

} // namespace platform::audio
