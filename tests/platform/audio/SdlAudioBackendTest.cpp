#include "platform/audio/SdlAudioBackend.h"
#include "PlatformTestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/data/DataLoader.h"

#include <cstdlib>
#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::audio::SdlAudioBackend;

namespace
{
std::shared_ptr<const AudioClip> Tone(double seconds)
{
    std::vector<float> samples(static_cast<size_t>(seconds * 22050));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = 0.3f * static_cast<float>((i / 25) % 2 ? 1 : -1);
    return std::make_shared<AudioClip>(std::move(samples), 1, 22050);
}

struct SdlAudioBackendTest : ::testing::Test
{
    void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 0); }
};
} // namespace

TEST_F(SdlAudioBackendTest, TheDeviceOpensAndPlaysPausesResumesAndStops)
{
    std::string error;
    auto backend = SdlAudioBackend::Open(error);
    ASSERT_TRUE(backend) << error;
    EXPECT_GT(backend->DeviceRate(), 0);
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
        ASSERT_NE(h, 0u) << "position " << c.m_position << ", pitch " << c.m_pitch;
        EXPECT_TRUE(backend->IsSounding(h));
        handles.push_back(h);
    }
    backend->Update();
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
    ASSERT_TRUE(dynamic_cast<SdlAudioBackend*>(&audio->Backend())) << audio->Backend().Name();
    auto* source = engine.CreateObject("Speaker")->AddComponent<AudioSource>();
    source->SetClip(engine.Data().LoadAsset<AudioClip>("audio/pickup_blip"));
    source->Play();
    source->PlayOneShot(engine.Data().LoadAsset<AudioClip>("audio/button_click"));
    const double length = source->Clip()->Length();
    int frames = 0;
    while (source->IsPlaying() && frames < 600)
    {
        engine.RunFrame();
        ++frames;
    }
    EXPECT_EQ(frames, static_cast<int>(std::ceil(length * 60.0 - 1e-9)));
}
