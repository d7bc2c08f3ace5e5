/*
 * Checks the SDL backend in two ways. The fixture tests use SDL's dummy driver by default: one
 * drives voices by handle through start, pause, resume and stop, the other runs an engine on the
 * device and counts frames. The mix tests switch to the disk driver, which writes the mixed
 * samples to a raw file, and measure the peaks in it. SDL reads the driver from the environment,
 * so each test sets it before a backend is opened, and a recording is read back after its backend
 * is gone.
 */
#include "platform/audio/SdlAudioBackend.h"
#include "PlatformTestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/data/DataLoader.h"

#include <SDL.h>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::audio::SdlAudioBackend;

namespace
{
// Mono square wave: the sign flips every 25 samples, so a cycle is 50 samples and the tone is
// 22050 / 50 = 441 Hz.
std::shared_ptr<const AudioClip> Tone(double seconds)
{
    std::vector<float> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * static_cast<float>((i / 25) % 2 ? 1 : -1);
    return std::make_shared<AudioClip>(std::move(samples), 1, 22050);
}

struct SdlAudioBackendTest : ::testing::Test
{
    // The last argument 0 keeps a driver that the environment already names; dummy is the default
    // for machines without a sound card.
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};
} // namespace

TEST_F(SdlAudioBackendTest, TheDeviceOpensAndPlaysPausesResumesAndStops)
{
    std::string error;
    auto backend = SdlAudioBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    EXPECT_GT(backend->DeviceRate(), 0);
    // Five seconds outlast the test, so no voice ends by itself: even at pitch 1.5 the clip lasts
    // 3.3 s.
    const auto clip = Tone(5.0);
    struct Case
    {
        double m_position;
        float m_pitch;
        bool m_loop;
    };
    // From the start and from within the clip, at the clip's pitch and resampled, once and looping.
    const Case cases[] = {{0.0, 1.0f, false}, {2.0, 1.0f, true}, {0.0, 1.5f, true}, {1.0, 0.75f, false}};
    std::vector<SdlAudioBackend::Handle> handles;
    for (const Case& c : cases)
    {
        const auto h = backend->Start(clip, c.m_position, 0.5f, c.m_pitch, c.m_loop);
        // Handle 0 means that no voice was started.
        ASSERT_NE(h, 0u) << "position " << c.m_position << ", pitch " << c.m_pitch;
        EXPECT_TRUE(backend->IsSounding(h));
        handles.push_back(h);
    }
    backend->Update();
    // Four voices but three pitches (1.0, 1.5, 0.75): the two at pitch 1.0 share a conversion
    // although one starts at 2 s and loops.
    EXPECT_EQ(backend->CachedChunks(), 3u) << "one conversion per pitch";
    backend->Pause(handles[1]);
    EXPECT_FALSE(backend->IsSounding(handles[1]));
    backend->Resume(handles[1]);
    EXPECT_TRUE(backend->IsSounding(handles[1]));
    backend->SetGain(handles[1], 0.1f);
    for (auto h : handles)
    {
        backend->Stop(h);
        EXPECT_FALSE(backend->IsSounding(h));
    }
    // More voices than the first channels: the backend grows.
    for (int i = 0; i < 40; ++i)
        EXPECT_NE(backend->Start(clip, 0.0, 0.1f, 1.0f, false), 0u) << i;
}

TEST_F(SdlAudioBackendTest, AnEngineWithTheDeviceKeepsTheSameTimeAsASilentOne)
{
    platform::Engine engine(platform::Engine::Config{AISLEMOB_DATA_DIR, true, 1.0 / 60.0, 1});
    platform::RegisterTypes(engine.Types());
    auto* audio = engine.AddSystem(AudioSystem::Create(engine, true));
    // With another backend in its place the frame count below would say nothing about the device.
    ASSERT_TRUE(dynamic_cast<SdlAudioBackend*>(&audio->Backend())) << audio->Backend().Name();
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(engine.Data().LoadAsset<AudioClip>("audio/pickup_blip"));
    source->Play();
    source->PlayOneShot(engine.Data().LoadAsset<AudioClip>("audio/button_click"));
    const double length = source->Clip()->Length();
    int frames = 0;
    // The cap of 600 frames, 10 s of game time, ends the loop if the source never stops.
    while (source->IsPlaying() && frames < 600)
    {
        engine.RunFrame();
        ++frames;
    }
    // Playing ends in the first frame that reaches the clip's length: 0.26 s is 15.6 frames, so
    // 16. The 1e-9 keeps rounding error on a whole number of frames from adding one more.
    EXPECT_EQ(frames, static_cast<int>(std::ceil(length * 60.0 - 1e-9)));
}

namespace
{
// A square wave of the given height, the worst case for a sum: every sample at its peak.
std::shared_ptr<const AudioClip> Square(float height, double seconds, int period)
{
    // The period counts the samples between sign flips, so a full cycle is twice that: 40 gives
    // 44100 / 80, about 551 Hz. It must not be 0, as it divides.
    std::vector<float> samples(static_cast<size_t>(seconds * 44100));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = height * ((i / static_cast<size_t>(period)) % 2 ? 1.0f : -1.0f);
    return std::make_shared<AudioClip>(std::move(samples), 1, 44100);
}
} // namespace

// Overlapping sounds, recorded through SDL's disk driver: the mix stays under full scale however many
// loud sounds meet, and a lone quiet one comes out at its own level.
TEST(SdlAudioMix, OverlappingSoundsAreLimitedNotClipped)
{
    struct Case
    {
        const char* m_name;
        int m_sounds;
        float m_height;
        float m_lowestPeak;
        float m_highestPeak;
    };
    // Four sounds of 0.9 add up to 3.6, so their peak must lie between 0.9 and the limiter's
    // ceiling. The single one at 0.3 must pass within 0.01 of its level.
    const Case cases[] = {
        {"four loud sounds at once", 4, 0.9f, 0.9f, platform::audio::PeakLimiter::CEILING + 0.001f},
        {"one quiet sound", 1, 0.3f, 0.29f, 0.31f},
    };
    TempDir dir;
    for (const Case& c : cases)
    {
        const auto file = dir.m_path / "mix.raw";
        // Here the last argument is 1: the recording needs the disk driver whatever was set
        // before.
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        // Kept outside the block because the backend that knows it is gone when the file is read.
        int channels = 0;
        {
            std::string error;
            auto backend = SdlAudioBackend::Open(error);
            ASSERT_TRUE(backend) << error;
            channels = backend->DeviceChannels();
            // Every square starts on its negative half, so the sounds meet at full height from the
            // first sample. The periods 40, 47, 54 and 61 then let their edges drift apart.
            for (int i = 0; i < c.m_sounds; ++i)
                ASSERT_NE(backend->Start(Square(c.m_height, 0.5, 40 + 7 * i), 0.0, 1.0f, 1.0f, false), 0u);
            SDL_Delay(400);
        }
        std::ifstream in(file, std::ios::binary);
        std::vector<int16_t> out;
        int16_t v = 0;
        while (in.read(reinterpret_cast<char*>(&v), sizeof v))
            out.push_back(v);
        // Guards against passing on an empty or very short file, where no sample could be clipped.
        // The count covers all channels, hence the factor.
        ASSERT_GT(out.size(), static_cast<size_t>(channels * 4410))
            << c.m_name << ": a tenth of a second at least";
        int clipped = 0;
        int peak = 0;
        for (int16_t s : out)
        {
            // A sample at either end of the 16-bit range counts as clipped.
            clipped += s >= 32767 || s <= -32767;
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        }
        EXPECT_EQ(clipped, 0) << c.m_name;
        EXPECT_GE(peak / 32767.0f, c.m_lowestPeak) << c.m_name;
        EXPECT_LE(peak / 32767.0f, c.m_highestPeak) << c.m_name;
    }
}

// A voice's pan weighs it between the speakers, recorded through SDL's disk driver: the near side
// keeps the sound's level and the far side fades with the pan; in the middle both sides are alike.
TEST(SdlAudioMix, APannedSoundLeansToItsSide)
{
    struct Case
    {
        float m_pan;
        float m_left;
        float m_right;
    };
    // The far side gets 1 minus the size of the pan: at 0.5 the left plays at 0.5 and the right at
    // 1, so the peaks expected are 0.2 and 0.4.
    const Case cases[] = {{0.0f, 1.0f, 1.0f}, {-1.0f, 1.0f, 0.0f}, {0.5f, 0.5f, 1.0f}, {-0.25f, 1.0f, 0.75f}};
    TempDir dir;
    for (const Case& c : cases)
    {
        const auto file = dir.m_path / "pan.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
        int channels = 0;
        {
            std::string error;
            auto backend = SdlAudioBackend::Open(error);
            ASSERT_TRUE(backend) << error;
            channels = backend->DeviceChannels();
            ASSERT_NE(backend->Start(Square(0.4f, 0.5, 40), 0.0, 1.0f, 1.0f, false, c.m_pan), 0u);
            SDL_Delay(300);
        }
        // The skip leaves the whole test, since one channel has no sides to compare.
        if (channels < 2)
            GTEST_SKIP() << "a device of one speaker";
        std::ifstream in(file, std::ios::binary);
        // Samples are interleaved, left then right. An empty recording leaves both peaks at 0,
        // which fails on the side that should reach 0.4.
        int peak[2] = {0, 0};
        int16_t frame[2];
        while (in.read(reinterpret_cast<char*>(frame), sizeof frame))
            for (int s = 0; s < 2; ++s)
                peak[s] = std::max(peak[s], std::abs(static_cast<int>(frame[s])));
        EXPECT_NEAR(peak[0] / 32767.0f, 0.4f * c.m_left, 0.02f) << "pan " << c.m_pan << ", left";
        EXPECT_NEAR(peak[1] / 32767.0f, 0.4f * c.m_right, 0.02f) << "pan " << c.m_pan << ", right";
    }
}
