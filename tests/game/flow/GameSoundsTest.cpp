#include "game/flow/GameSounds.h"
#include "TestEngine.h"
#include "game/crowd/CameraController.h"
#include "game/events/GameplayEvents.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/camera/Camera.h"
#include "platform/data/DataLoader.h"

#include <cmath>
#include <gtest/gtest.h>
#include <set>
#include <string>

using platform::audio::AudioClip;
using platform::audio::NullAudioBackend;

namespace
{
// The main scene's sounds, heard by a silent backend that remembers every sound it was given.
struct GameSoundsRun : ::testing::Test
{
    TestEngine e;
    GameSounds* m_sounds = nullptr;
    size_t m_seen = 0;

    void SetUp() override
    {
        e->LoadScene("Main", platform::LoadMode::SINGLE);
        e.Frames(3);
        m_sounds = e->FindFirstComponent<GameSounds>();
        ASSERT_NE(m_sounds, nullptr);
        Heard(); // what the start played
    }
    NullAudioBackend& Backend()
    {
        return dynamic_cast<NullAudioBackend&>(e->FindSystem<platform::audio::AudioSystem>()->Backend());
    }
    std::shared_ptr<const AudioClip> Clip(const char* path) { return e->Data().LoadAsset<AudioClip>(path); }
    // The sounds started since the last look.
    std::vector<NullAudioBackend::Channel> Heard()
    {
        const auto& started = Backend().Started();
        std::vector<NullAudioBackend::Channel> fresh(started.begin() + static_cast<long>(m_seen),
                                                     started.end());
        m_seen = started.size();
        return fresh;
    }
    // An object where the camera shows it at this viewport x.
    platform::Object* At(float viewportX)
    {
        const platform::camera::Camera* camera = CameraController::Existing()->GetCamera();
        const platform::camera::Ray ray = camera->ViewportPointToRay({viewportX, 0.5f});
        platform::Object* o = e->CreateObject("Thing");
        o->GetTransform().SetPosition(ray.m_origin + ray.m_direction * 15.0f);
        return o;
    }
};
} // namespace

// Every moment has its sound: GO! with the doors, the last seconds (sharper at the end, none at 0,
// where TIME'S UP! speaks), the good-job moment (whose time-out in the same frame is not a time-up),
// and the trip's result, a fanfare or a soft one.
TEST_F(GameSoundsRun, EachMomentPlaysItsSound)
{
    struct Case
    {
        const char* m_name;
        void (*m_send)();
        std::vector<const char*> m_clips;
    };
    const Case cases[] = {
        {"doors open", [] { GameplayEvents::SendOpenFrontDoorsEvent(); }, {"audio/go"}},
        {"9 s left", [] { GameplayEvents::SendLastSecondsWarningEvent(9); }, {"audio/countdown_tick"}},
        {"4 s left", [] { GameplayEvents::SendLastSecondsWarningEvent(4); }, {"audio/countdown_tick"}},
        {"3 s left", [] { GameplayEvents::SendLastSecondsWarningEvent(3); }, {"audio/countdown_final"}},
        {"1 s left", [] { GameplayEvents::SendLastSecondsWarningEvent(1); }, {"audio/countdown_final"}},
        {"0 s left", [] { GameplayEvents::SendLastSecondsWarningEvent(0); }, {}},
        {"time out", [] { GameplayEvents::SendTimeOutEvent(); }, {"audio/times_up"}},
        {"tutorial's end",
         []
         {
             GameplayEvents::SendFTUEGoodJobMessageEvent();
             GameplayEvents::SendTimeOutEvent();
         },
         {"audio/good_job"}},
        {"shop complete", [] { GameplayEvents::SendTripResultShownEvent(true); }, {"audio/shop_complete"}},
        {"shop not complete", [] { GameplayEvents::SendTripResultShownEvent(false); }, {"audio/trip_failed"}},
    };
    for (const Case& c : cases)
    {
        c.m_send();
        e.Frames(1);
        const auto heard = Heard();
        ASSERT_EQ(heard.size(), c.m_clips.size()) << c.m_name;
        for (size_t i = 0; i < heard.size(); ++i)
        {
            EXPECT_EQ(heard[i].m_clip, Clip(c.m_clips[i])) << c.m_name;
            EXPECT_FLOAT_EQ(heard[i].m_pan, 0.0f)
                << c.m_name << ": the screen's own moments sound in the middle";
        }
    }
}

// Each tally step sounds a semitone above the one before, from the first step of every tally.
TEST_F(GameSoundsRun, TallyStepsRise)
{
    for (int tally = 0; tally < 2; ++tally)
    {
        GameplayEvents::SendShowEndOfGameSequenceEvent();
        e.Frames(1);
        Heard();
        std::vector<float> pitches;
        for (int i = 0; i < 4; ++i)
        {
            GameplayEvents::SendTallyElementShowedEvent(100, 4);
            e.Frames(10);
            for (const auto& c : Heard())
                if (c.m_clip == Clip("audio/tally_step"))
                    pitches.push_back(c.m_pitch);
        }
        ASSERT_EQ(pitches.size(), 4u) << "tally " << tally;
        EXPECT_FLOAT_EQ(pitches[0], 1.0f) << "tally " << tally;
        for (size_t i = 1; i < pitches.size(); ++i)
            EXPECT_NEAR(pitches[i] / pitches[i - 1], std::pow(2.0f, 1.0f / 12.0f), 1e-4f)
                << "tally " << tally;
    }
}

// A pile-up of falls never grates: only a few sound at once, in turns between the variants, each
// placed where its faller shows; once they have ended, the next falls sound again. Grabs likewise.
TEST_F(GameSoundsRun, FallsAndGrabsAreFewAtOnceVariedAndPlacedOnTheScreen)
{
    std::vector<platform::Object*> crowd;
    for (int i = 0; i < 20; ++i)
        crowd.push_back(At(i % 2 ? 0.1f : 0.9f));
    for (platform::Object* pawn : crowd)
        GameplayEvents::SendFollowerFellEvent(*pawn);
    e.Frames(1);
    auto heard = Heard();
    ASSERT_EQ(static_cast<int>(heard.size()), m_sounds->m_mostFalls);
    std::set<const AudioClip*> variants;
    for (size_t i = 0; i < heard.size(); ++i)
    {
        variants.insert(heard[i].m_clip.get());
        // The first faller stands on the right, the next on the left.
        EXPECT_EQ(heard[i].m_pan > 0.3f, i % 2 == 0) << "fall " << i << " pan " << heard[i].m_pan;
        EXPECT_EQ(heard[i].m_pan < -0.3f, i % 2 == 1) << "fall " << i << " pan " << heard[i].m_pan;
    }
    EXPECT_EQ(variants.size(), heard.size()) << "each fall its own variant";

    e.Frames(60); // every fall sound has ended
    for (platform::Object* pawn : crowd)
        GameplayEvents::SendFollowerFellEvent(*pawn);
    e.Frames(1);
    heard = Heard();
    ASSERT_EQ(static_cast<int>(heard.size()), m_sounds->m_mostFalls);
    EXPECT_FALSE(variants.count(heard[0].m_clip.get())) << "the turn goes on to the next variants";

    platform::Object* middle = At(0.5f);
    for (int i = 0; i < 10; ++i)
        GameplayEvents::SendItemGrabbedEvent(*middle, *crowd[0]);
    e.Frames(1);
    heard = Heard();
    ASSERT_EQ(static_cast<int>(heard.size()), m_sounds->m_mostGrabs);
    for (const auto& c : heard)
    {
        EXPECT_EQ(c.m_clip, Clip("audio/pickup_blip"));
        EXPECT_NEAR(c.m_pan, 0.0f, 0.05f);
    }
}

TEST(GameSoundsRules, PanFollowsTheScreenAndTheVoiceLimitForgetsEndedVoices)
{
    EXPECT_FLOAT_EQ(GameSounds::PanFor(0.5f, 0.7f), 0.0f);
    EXPECT_FLOAT_EQ(GameSounds::PanFor(0.0f, 0.7f), -0.7f);
    EXPECT_FLOAT_EQ(GameSounds::PanFor(1.0f, 0.7f), 0.7f);
    EXPECT_FLOAT_EQ(GameSounds::PanFor(-3.0f, 0.7f), -0.7f) << "off the screen stays at the side";
    EXPECT_FLOAT_EQ(GameSounds::PanFor(0.75f, 1.0f), 0.5f);

    std::vector<double> endings;
    EXPECT_TRUE(GameSounds::TakeVoice(endings, 0.0, 0.5, 2));
    EXPECT_TRUE(GameSounds::TakeVoice(endings, 0.1, 0.5, 2));
    EXPECT_FALSE(GameSounds::TakeVoice(endings, 0.2, 0.5, 2));
    EXPECT_TRUE(GameSounds::TakeVoice(endings, 0.5, 0.5, 2)) << "the first has ended";
    EXPECT_FALSE(GameSounds::TakeVoice(endings, 0.55, 0.5, 2));
}
