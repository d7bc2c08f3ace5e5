/*
 * Steps an AudioSource frame by frame in a test engine and compares two views of it: the source's
 * own state and place, and the channels the silent backend holds. No device plays, so a channel in
 * the backend's map stands for a sound that would be heard, with its gain, loop and pause flags.
 * Time is read from the engine's unscaled clock, which moves a sixtieth of a second per frame, so
 * expected lengths are really frame counts: half a second is 30 frames. A source gets its clip
 * before Play or PlayDelayed is called.
 */
#include "platform/audio/AudioSource.h"
#include "PlatformTestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/core/Sequence.h"

#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::audio::NullAudioBackend;

namespace
{
constexpr double FRAME = 1.0 / 60.0;

std::shared_ptr<const AudioClip> Clip(double seconds)
{
    // Mono at 1000 samples a second, so 0.5 s is 500 samples. The value is constant because the
    // tests look at time and gain, not at the waveform.
    return std::make_shared<AudioClip>(std::vector<float>(static_cast<size_t>(seconds * 1000), 0.25f), 1,
                                       1000);
}

// Adds no behaviour; a sequence is started on a component, and this is the plainest one.
struct Owner : platform::Component
{
};

struct AudioSourceTest : ::testing::Test
{
    // Must stay above m_source, whose initialiser creates an object in this engine: members are
    // initialised in the order they are declared.
    PlatformTestEngine m_engine;
    AudioSource* m_source = m_engine->CreateObject("Speaker")->AddComponent<AudioSource>();

    NullAudioBackend& Backend()
    {
        // A cast to a reference throws std::bad_cast when the engine runs another backend, so a
        // test cannot go on to read channels from the wrong type.
        return dynamic_cast<NullAudioBackend&>(m_engine->FindSystem<AudioSystem>()->Backend());
    }
    // Unscaled, so a time scale of 0 does not stop the clock the tests measure by.
    double Now() { return m_engine->GetTime().UnscaledNow(); }
    // Runs frames while the source plays; the seconds it played for.
    double PlayedFor()
    {
        const double start = Now();
        // A paused source reports that it is not playing, so this must not be called during a
        // pause.
        EXPECT_TRUE(m_engine.RunUntil([&] { return !m_source->IsPlaying(); }));
        return Now() - start;
    }
};
} // namespace

TEST_F(AudioSourceTest, AClipEndsAfterItsLengthAtItsPitchAndNotBefore)
{
    struct Case
    {
        double m_length;
        float m_pitch;
        float m_timeScale;
        // Length divided by pitch: 0.5 s at pitch 2 lasts 0.25 s, at pitch 0.5 it lasts 1 s.
        double m_expected;
    };
    // Sound runs on unscaled time: the time scale does not stretch it.
    const Case cases[] = {
        {0.5, 1.0f, 1.0f, 0.5}, {0.5, 2.0f, 1.0f, 0.25}, {0.5, 0.5f, 1.0f, 1.0}, {0.5, 1.0f, 0.0f, 0.5}};
    for (const Case& c : cases)
    {
        m_engine->GetTime().SetTimeScale(c.m_timeScale);
        m_source->SetClip(Clip(c.m_length));
        m_source->SetPitch(c.m_pitch);
        m_source->Play();
        const double start = Now();
        while (m_source->IsPlaying())
        {
            // Checked before each frame, which also bounds the loop: a clip of 0.5 s may still
            // play after 29 frames (0.483 s), but after 30 the assertion ends the test.
            ASSERT_LT(Now() - start, c.m_expected - 1e-6)
                << "still playing past its end, pitch " << c.m_pitch;
            m_engine.Frames(1);
        }
        // Covers the other side, a clip that ends too early. The expected lengths are whole
        // numbers of frames (15, 30 or 60), so the match can be this close.
        EXPECT_NEAR(Now() - start, c.m_expected, 1e-9)
            << "pitch " << c.m_pitch << ", time scale " << c.m_timeScale;
        EXPECT_TRUE(Backend().Channels().empty());
    }
}

TEST_F(AudioSourceTest, ASequenceWaitingForTheEndOfAClipResumesWhenItEnds)
{
    m_source->SetClip(Clip(0.5));
    Owner* owner = m_engine->CreateObject("Waiter")->AddComponent<Owner>();
    double startedAt = -1.0;
    double endedAt = -1.0;
    // The lambda takes its values as parameters and captures nothing: a coroutine keeps its
    // parameters in its own frame, while captures would stay in this temporary lambda and be gone
    // when the sequence resumes.
    owner->StartSequence(
        [](AudioSource* source, double& started, double& ended) -> platform::Sequence
        {
            source->Play();
            started = platform::Engine::Current().GetTime().Now();
            while (source->IsPlaying())
                co_await platform::WaitFrame{};
            ended = platform::Engine::Current().GetTime().Now();
        }(m_source, startedAt, endedAt));
    // Ten frames more than the clip's 30. The tolerance below is far under one frame, so a
    // sequence that resumed a frame late would fail.
    m_engine.Frames(40);
    EXPECT_NEAR(endedAt - startedAt, 0.5, 1e-9);
}

TEST_F(AudioSourceTest, PlayDelayedWaitsThenPlaysTheWholeClip)
{
    m_source->SetClip(Clip(0.5));
    m_source->PlayDelayed(0.25f);
    const double start = Now();
    m_engine.RunUntil([&] { return !Backend().Channels().empty(); });
    // Half a frame of tolerance leaves just frame 15: frame 14 is at 0.233 s, already too far off.
    EXPECT_NEAR(Now() - start, 0.25, FRAME / 2) << "heard before or long after its delay";
    EXPECT_TRUE(m_source->IsPlaying());
    // The delay is not part of the clip's place, which is still 0 on the frame the channel
    // appears.
    EXPECT_FLOAT_EQ(m_source->Time(), 0.0f);
    EXPECT_NEAR(PlayedFor(), 0.5, 1e-9);
}

TEST_F(AudioSourceTest, PauseAndResumeKeepThePlaceAndThePauseDoesNotCount)
{
    m_source->SetClip(Clip(1.0));
    m_source->PlayDelayed(0.1f);
    const double start = Now();
    m_engine.Frames(21); // 0.1 s of delay, 0.25 s of sound
    m_source->Pause();
    EXPECT_TRUE(m_source->IsPaused());
    EXPECT_FALSE(m_source->IsPlaying());
    // Fatal, because the next line dereferences begin(), which an empty map does not allow.
    ASSERT_EQ(Backend().Channels().size(), 1u);
    EXPECT_TRUE(Backend().Channels().begin()->second.m_paused);
    m_engine.Frames(30);
    EXPECT_NEAR(m_source->Time(), 0.25, 1e-6);
    m_source->Resume();
    EXPECT_FALSE(Backend().Channels().begin()->second.m_paused);
    m_engine.Frames(15);
    EXPECT_NEAR(m_source->Time(), 0.5, 1e-6);
    PlayedFor();
    // 96 frames in total: 21 before the pause, 30 paused, 15 after it and the last 30 in
    // PlayedFor.
    EXPECT_NEAR(Now() - start, 0.1 + 1.0 + 0.5, 1e-9);
}

TEST_F(AudioSourceTest, AnAppPauseHoldsEverySoundAndKeepsTheSourcesOwnPause)
{
    AudioSource* other = m_engine->CreateObject("Other")->AddComponent<AudioSource>();
    m_source->SetClip(Clip(1.0));
    other->SetClip(Clip(1.0));
    m_source->Play();
    other->Play();
    m_engine.Frames(12);
    // Paused by its own call before the app pause, so the end of the app pause has to tell the two
    // kinds apart.
    other->Pause();
    m_engine->SendAppPause(true);
    for (const auto& [handle, channel] : Backend().Channels())
        EXPECT_TRUE(channel.m_paused);
    EXPECT_TRUE(m_source->IsPlaying()) << "the app's pause is not the source's";
    m_engine.Frames(60);
    EXPECT_NEAR(m_source->Time(), 0.2, 1e-6);
    m_engine->SendAppPause(false);
    EXPECT_TRUE(other->IsPaused());
    // Counts channels that are not paused. Both channels still exist here, but just the one of
    // m_source may sound again.
    size_t sounding = 0;
    for (const auto& [handle, channel] : Backend().Channels())
        sounding += channel.m_paused ? 0 : 1;
    EXPECT_EQ(sounding, 1u);
    EXPECT_NEAR(PlayedFor(), 0.8, 1e-9);
}

TEST_F(AudioSourceTest, ALoopWrapsUntilItIsTurnedOffThenEndsAtTheEndOfThatPass)
{
    m_source->SetClip(Clip(0.5));
    m_source->SetLoop(true);
    m_source->Play();
    // 45 frames are 0.75 s, one full pass of 0.5 s and 0.25 s into the second.
    m_engine.Frames(45);
    EXPECT_TRUE(m_source->IsPlaying());
    EXPECT_NEAR(m_source->Time(), 0.25, 1e-6);
    ASSERT_EQ(Backend().Channels().size(), 1u);
    EXPECT_TRUE(Backend().Channels().begin()->second.m_loop);
    m_source->SetLoop(false);
    EXPECT_NEAR(PlayedFor(), 0.25, 1e-9);
}

TEST_F(AudioSourceTest, OneShotsPlayOverTheClipAtTheirOwnScaleAndStopWithTheSource)
{
    m_source->SetClip(Clip(2.0));
    m_source->SetVolume(0.5f);
    m_source->Play();
    auto shot = Clip(0.2);
    m_source->PlayOneShot(shot, 0.5f);
    m_source->PlayOneShot(shot, 1.0f);
    ASSERT_EQ(Backend().Channels().size(), 3u);
    std::vector<float> gains;
    for (const auto& [handle, channel] : Backend().Channels())
        gains.push_back(channel.m_gain);
    // The source's volume multiplies each one-shot's scale: 0.5 * 0.5 = 0.25 and 0.5 * 1.0 = 0.5.
    // The order is that of the backend's map, so this also expects the channels to be listed in
    // the order they were started.
    EXPECT_EQ(gains, (std::vector<float>{0.5f, 0.25f, 0.5f}));
    m_engine.Frames(12);
    EXPECT_EQ(Backend().Channels().size(), 1u) << "the one-shots ended after 0.2 s";
    EXPECT_NEAR(m_source->Time(), 0.2, 1e-6) << "one-shots leave the clip's place alone";
    m_source->PlayOneShot(shot);
    m_source->Stop();
    EXPECT_TRUE(Backend().Channels().empty());
    EXPECT_FALSE(m_source->IsPlaying());
}

TEST_F(AudioSourceTest, DeactivatingOrDestroyingTheObjectStopsItsSounds)
{
    m_source->SetClip(Clip(1.0));
    m_source->Play();
    m_source->GetObject().SetActive(false);
    EXPECT_TRUE(Backend().Channels().empty());
    m_source->Play();
    EXPECT_TRUE(Backend().Channels().empty()) << "an inactive source plays nothing";
    m_source->GetObject().SetActive(true);
    m_source->Play();
    // The source goes with its object, so m_source is not used after this line.
    m_engine->Destroy(&m_source->GetObject());
    m_engine.Frames(1);
    EXPECT_TRUE(Backend().Channels().empty());
}

TEST_F(AudioSourceTest, AFreeStandingOneShotRunsToItsEnd)
{
    auto* audio = m_engine->FindSystem<AudioSystem>();
    audio->PlayOneShot(Clip(0.25), 0.4f);
    ASSERT_EQ(Backend().Channels().size(), 1u);
    EXPECT_FLOAT_EQ(Backend().Channels().begin()->second.m_gain, 0.4f);
    // The clip lasts 15 frames: it must still be there after 14 and gone after one more.
    m_engine.Frames(14);
    EXPECT_EQ(Backend().Channels().size(), 1u);
    m_engine.Frames(1);
    EXPECT_TRUE(Backend().Channels().empty());
}
