/*
 * Checks the way of a sound from samples to file to clip asset: writing and reading WAV files,
 * resampling, and loading clips by a path below the data folder. The tests share a generated
 * stereo tone whose sides differ in pitch and level, so swapped or mixed channels would show up in
 * the numbers.
 */
#include "platform/audio/AudioClip.h"
#include "PlatformTestEngine.h"
#include "platform/audio/WavFile.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>

using platform::audio::AudioClip;

namespace
{
// A stereo clip: a sine on the left, a slower one at half the level on the right.
AudioClip StereoTone(int rate, double seconds)
{
    // Samples are interleaved, left then right, so frame i sits at 2i and 2i + 1. A fraction of a
    // frame is cut off: 22050 × 0.25 = 5512.5 gives 5512 frames.
    std::vector<float> samples;
    for (int i = 0; i < static_cast<int>(rate * seconds); ++i)
    {
        samples.push_back(static_cast<float>(0.8 * std::sin(2 * 3.14159265 * 440 * i / rate)));
        samples.push_back(static_cast<float>(0.4 * std::sin(2 * 3.14159265 * 110 * i / rate)));
    }
    return AudioClip(std::move(samples), 2, rate);
}
} // namespace

TEST(AudioClip, AWavFileReadsBackAsItWasWritten)
{
    TempDir dir;
    const AudioClip written = StereoTone(22050, 0.25);
    platform::audio::WriteWav(dir.m_path / "tone.wav", written);
    const auto samples = platform::audio::ReadWav(dir.m_path / "tone.wav");
    EXPECT_EQ(samples.m_channels, 2);
    EXPECT_EQ(samples.m_sampleRate, 22050);
    // Equal sizes are a precondition of the loop, which indexes both buffers with the same i.
    ASSERT_EQ(samples.m_data.size(), written.Data().size());
    float worst = 0.0f;
    for (size_t i = 0; i < samples.m_data.size(); ++i)
        worst = std::max(worst, std::abs(samples.m_data[i] - written.Data()[i]));
    // Allows one and a half steps of 1/32767, enough for rounding on the way through the file.
    EXPECT_LT(worst, 1.5f / 32767.0f);

    // The text begins with the right four letters, so the reader has to look further than those to
    // refuse it.
    std::ofstream(dir.m_path / "junk.wav") << "RIFF not really";
    EXPECT_THROW(platform::audio::ReadWav(dir.m_path / "junk.wav"), std::runtime_error);
    EXPECT_THROW(platform::audio::ReadWav(dir.m_path / "missing.wav"), std::runtime_error);
}

TEST(AudioClip, ResamplingFollowsRatePitchChannelsAndStartingPoint)
{
    const AudioClip clip = StereoTone(22050, 1.0);
    struct Case
    {
        int m_rate;
        int m_channels;
        double m_pitch;
        double m_from;
        size_t m_frames;
    };
    // The clip lasts one second, so the frames expected are rate × (1 - start) / pitch: 44100 / 2
    // = 22050, 44100 / 0.5 = 88200, 22050 × 0.5 = 11025. A start past the end gives an empty
    // result, not an error.
    const Case cases[] = {
        {22050, 2, 1.0, 0.0, 22050}, {44100, 2, 1.0, 0.0, 44100}, {44100, 1, 2.0, 0.0, 22050},
        {44100, 2, 0.5, 0.0, 88200}, {22050, 2, 1.0, 0.5, 11025}, {22050, 2, 1.0, 2.0, 0},
    };
    for (const Case& c : cases)
    {
        const auto out = clip.Resampled(c.m_rate, c.m_channels, c.m_pitch, c.m_from);
        EXPECT_EQ(out.size(), c.m_frames * c.m_channels)
            << c.m_rate << " Hz, " << c.m_channels << " channels, pitch " << c.m_pitch << ", from "
            << c.m_from;
    }
    // Same rate and pitch: the samples themselves; mono is the mean of both sides.
    EXPECT_EQ(clip.Resampled(22050, 2, 1.0), clip.Data());
    const auto mono = clip.Resampled(22050, 1, 1.0);
    // Frame 100 in mono comes from the stereo samples 200 and 201.
    EXPECT_FLOAT_EQ(mono[100], 0.5f * (clip.Data()[200] + clip.Data()[201]));
    // Twice the rate: every other sample is the original, those between lie between their neighbours.
    const auto doubled = clip.Resampled(44100, 2, 1.0);
    // Frame 600 at the doubled rate is frame 300 of the original. Frame 601 falls between 300 and
    // 301 and is the mean of their left samples.
    EXPECT_FLOAT_EQ(doubled[2 * 2 * 300], clip.Data()[2 * 300]);
    EXPECT_FLOAT_EQ(doubled[2 * (2 * 300 + 1)], 0.5f * (clip.Data()[2 * 300] + clip.Data()[2 * 301]));
}

TEST(AudioClip, AClipAssetReadsAWavUnderTheDataFolderAndRefusesPathsOutOfIt)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "data" / "audio");
    std::filesystem::create_directories(dir.m_path / "data" / "assets" / "audio");
    platform::audio::WriteWav(dir.m_path / "data" / "audio" / "tone.wav", StereoTone(22050, 0.5));
    // A proper sound file beside the data folder, so the two cases pointing at it can only be
    // refused for their path.
    platform::audio::WriteWav(dir.m_path / "outside.wav", StereoTone(22050, 0.5));
    auto asset = [&](const std::string& name, const std::string& file)
    {
        std::ofstream(dir.m_path / "data" / "assets" / "audio" / (name + ".json"))
            << R"({"type": "AudioClip", "file": ")" << file << "\"}";
    };
    asset("tone", "audio/tone.wav");
    asset("escape", "../outside.wav");
    asset("absolute", (dir.m_path / "outside.wav").string());
    asset("missing", "audio/none.wav");

    PlatformTestEngine engine(dir.m_path / "data");
    auto tone = engine->Data().LoadAsset<AudioClip>("audio/tone");
    ASSERT_TRUE(tone);
    EXPECT_EQ(tone->Channels(), 2);
    EXPECT_DOUBLE_EQ(tone->Length(), 0.5);
    // The missing file has a path inside the folder and therefore gets a different message from
    // the other two.
    const std::pair<const char*, const char*> refused[] = {
        {"audio/escape", "is not a path inside the data folder"},
        {"audio/absolute", "is not a path inside the data folder"},
        {"audio/missing", "no sound file"},
    };
    for (const auto& [name, expected] : refused)
    {
        try
        {
            engine->Data().LoadAsset<AudioClip>(name);
            ADD_FAILURE() << "loaded " << name;
        }
        catch (const platform::LoadError& e)
        {
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("field \"file\""), std::string::npos) << e.what();
        }
    }
}
