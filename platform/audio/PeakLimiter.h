#pragma once

#include <cstddef>

namespace platform::audio
{

// Keeps a mix of overlapping sounds under its ceiling instead of clipping it: the gain drops at once
// to what the loudest sample of a frame allows and comes back smoothly once the peak has passed, so
// a quiet mix goes through untouched and a loud one never leaves the ceiling.
class PeakLimiter
{
public:
    static constexpr float CEILING = 0.97f;
    static constexpr float RELEASE_SECONDS = 0.1f; // the gain recovers about two thirds of the way in this

    explicit PeakLimiter(int sampleRate);

    // Interleaved samples of frames of channels each, in place.
    void Process(float* samples, size_t frames, int channels);
    float Gain() const { return m_gain; }

private:
    float m_release; // share of the way back to the wanted gain per frame
    float m_gain = 1.0f;
};

} // namespace platform::audio
