#include "platform/audio/PeakLimiter.h"

#include <algorithm>
#include <cmath>

namespace platform::audio
{

PeakLimiter::PeakLimiter(int sampleRate)
    : m_release(1.0f - std::exp(-1.0f / (RELEASE_SECONDS * static_cast<float>(std::max(sampleRate, 1)))))
{
}

void PeakLimiter::Process(float* samples, size_t frames, int channels)
{
    for (size_t f = 0; f < frames; ++f)
    {
        float* frame = samples + f * static_cast<size_t>(channels);
        float peak = 0.0f;
        for (int c = 0; c < channels; ++c)
            peak = std::max(peak, std::abs(frame[c]));
        const float wanted = peak > CEILING ? CEILING / peak : 1.0f;
        // Down at once, so no sample gets past; up gently, so the sound does not pump.
        m_gain = wanted < m_gain ? wanted : m_gain + (wanted - m_gain) * m_release;
        for (int c = 0; c < channels; ++c)
            frame[c] *= m_gain;
    }
}

} // namespace platform::audio
