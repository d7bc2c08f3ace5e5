/*
 * Turns the two ways of writing a clip into float samples and resamples them for playback. Each
 * codec checks its input first and stores nothing when the loader is only validating. Readers of
 * the samples go through Current, which prefers the description over the file's samples and
 * renders it into a mutable cache on first need, so even a const call can fill that cache. An
 * empty cache is the mark for "not rendered yet".
 */
#include "platform/audio/AudioClip.h"

#include "platform/audio/WavFile.h"
#include "platform/data/Registration.h"

#include <cmath>
#include <stdexcept>

namespace platform
{

// "file": a WAV file named by its path under the data folder.
template <> struct Codec<audio::AudioClip::FileSource>
{
    static void Read(const nlohmann::json& j, audio::AudioClip::FileSource& out, LoadContext& ctx)
    {
        if (!j.is_string())
            ctx.Fail("expected the path of a WAV file under the data folder");
        const std::string name = j.get<std::string>();
        std::filesystem::path file;
        try
        {
            file = ctx.Loader().Resolve(".", name, "", "");
        }
        catch (const LoadError&)
        {
            ctx.Fail("\"" + name + "\" is not a path inside the data folder");
        }
        if (!std::filesystem::is_regular_file(file))
            ctx.Fail("no sound file \"" + name + "\" in the data folder");
        // Validation ends with the file known to exist; its contents are read only in a real load.
        if (ctx.Validating())
            return;
        try
        {
            out.m_samples = audio::ReadWav(file);
        }
        catch (const std::runtime_error& e)
        {
            ctx.Fail(e.what());
        }
    }
};

// "synth": a synthesis description, checked when the clip loads and rendered when first heard (or at
// once, where the loader renders sounds as they load).
template <> struct Codec<audio::AudioClip::SynthSource>
{
    static void Read(const nlohmann::json& j, audio::AudioClip::SynthSource& out, LoadContext& ctx)
    {
        audio::SynthDesc desc;
        try
        {
            desc = audio::SynthDesc::Parse(j);
        }
        catch (const std::invalid_argument& e)
        {
            ctx.Fail(e.what());
        }
        if (ctx.Validating())
            return;
        out.m_desc = std::make_shared<const audio::SynthDesc>(std::move(desc));
        // Empties any earlier rendering, so that Current cannot return samples belonging to a
        // previous description.
        out.m_samples = {};
        if (ctx.Loader().RendersSoundsAtLoad())
            out.m_samples = {out.m_desc->Render(), 1, out.m_desc->m_sampleRate};
    }
};

} // namespace platform

namespace platform::audio
{

AudioClip::AudioClip(std::vector<float> interleaved, int channels, int sampleRate)
{
    if (channels < 1 || channels > 2 || sampleRate <= 0)
        throw std::invalid_argument("a clip has one or two channels and a positive sample rate");
    // Drops an incomplete last frame: 7 stereo samples become 7 / 2 * 2 = 6, so indexing by frame
    // stays in range.
    interleaved.resize(interleaved.size() / channels * channels);
    m_file.m_samples = Samples{std::move(interleaved), channels, sampleRate};
}

const AudioClip::Samples& AudioClip::Current() const
{
    if (!m_synth.m_desc)
        return m_file.m_samples;
    if (m_synth.m_samples.m_data.empty())
    {
        m_synth.m_samples.m_data = m_synth.m_desc->Render();
        m_synth.m_samples.m_channels = 1;
        m_synth.m_samples.m_sampleRate = m_synth.m_desc->m_sampleRate;
    }
    return m_synth.m_samples;
}

size_t AudioClip::FrameCount() const
{
    // As many frames as the description renders, known without rendering it.
    if (m_synth.m_desc && m_synth.m_samples.m_data.empty())
        return static_cast<size_t>(std::llround(m_synth.m_desc->Duration() * m_synth.m_desc->m_sampleRate));
    return Data().size() / static_cast<size_t>(Channels());
}

std::shared_ptr<AudioClip> AudioClip::FromSynth(const SynthDesc& desc)
{
    return std::make_shared<AudioClip>(desc.Render(), 1, desc.m_sampleRate);
}

std::vector<float> AudioClip::Resampled(int rate, int channels, double pitch, double fromSeconds) const
{
    // Taken before FrameCount because it renders a description, after which the count comes from
    // the real samples.
    const Samples& s = Current();
    const size_t frames = FrameCount();
    // Source frames per output frame: a 44100 Hz clip at pitch 2 played at 48000 Hz steps by
    // 1.8375.
    const double step = s.m_sampleRate * pitch / rate;
    const double start = std::max(fromSeconds, 0.0) * s.m_sampleRate;
    // Written as !(step > 0.0) so that a NaN pitch is refused as well as a zero or negative one.
    if (frames == 0 || !(step > 0.0) || start >= static_cast<double>(frames) || rate <= 0 || channels <= 0)
        return {};
    // Rounding up covers the tail: 100 frames at a step of 1.8375 give 54.4, so 55 output frames,
    // the last at position 99.225.
    const auto outFrames = static_cast<size_t>(std::ceil((static_cast<double>(frames) - start) / step));
    const int in = s.m_channels;
    std::vector<float> out(outFrames * channels, 0.0f);
    for (size_t i = 0; i < outFrames; ++i)
    {
        const double position = start + static_cast<double>(i) * step;
        // Both neighbours are held to the last frame, so position 99.225 of 100 frames repeats
        // frame 99 instead of reading past the end.
        const auto i0 = std::min(static_cast<size_t>(position), frames - 1);
        const size_t i1 = std::min(i0 + 1, frames - 1);
        const auto frac = static_cast<float>(position - static_cast<double>(i0));
        auto at = [&](int c)
        { return s.m_data[i0 * in + c] + (s.m_data[i1 * in + c] - s.m_data[i0 * in + c]) * frac; };
        float* frame = &out[i * channels];
        if (channels == 1)
            frame[0] = in == 1 ? at(0) : 0.5f * (at(0) + at(1));
        else
            for (int c = 0; c < 2; ++c)
                frame[c] = at(std::min(c, in - 1));
    }
    return out;
}

void AudioClip::Register(TypeRegistry& registry)
{
    registry.AssetType<AudioClip>("AudioClip")
        .Field("file", &AudioClip::m_file)
        .Field("synth", &AudioClip::m_synth);
}

} // namespace platform::audio
