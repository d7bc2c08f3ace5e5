#include "platform/audio/PeakLimiter.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using platform::audio::PeakLimiter;

// A burst over full scale is held under the ceiling from its first sample, and once it has passed the
// gain comes back, so the quiet sound after it is heard at its own level again.
TEST(PeakLimiter, HoldsABurstUnderTheCeilingThenLetsQuietSoundThrough)
{
    constexpr int RATE = 44100;
    PeakLimiter limiter(RATE);
    std::vector<float> stereo;
    for (int i = 0; i < RATE; ++i) // a second: a quarter of a loud sum, then quiet
    {
        const float wave = std::sin(static_cast<float>(i) * 0.05f);
        const float height = i < RATE / 4 ? 2.5f : 0.2f;
        stereo.push_back(height * wave);
        stereo.push_back(-height * wave);
    }
    const std::vector<float> in = stereo;
    limiter.Process(stereo.data(), stereo.size() / 2, 2);
    float loudest = 0.0f;
    for (float s : stereo)
        loudest = std::max(loudest, std::abs(s));
    EXPECT_LE(loudest, PeakLimiter::CEILING + 1e-6f);
    EXPECT_GT(loudest, 0.9f * PeakLimiter::CEILING) << "it limits, it does not silence";
    // The last tenth of a second is the quiet sound as it came in.
    for (size_t i = stereo.size() - RATE / 10 * 2; i < stereo.size(); ++i)
        ASSERT_NEAR(stereo[i], in[i], 0.01f * 0.2f) << "sample " << i;
    EXPECT_GT(limiter.Gain(), 0.99f);
}
