/*
 * Checks how volumes from the mixer asset, its snapshots, run-time group settings and the sources
 * combine into the gain that reaches the device. The fixture runs on the repository's data folder,
 * and the null backend stands in for the device, so the gains can be read back. A separate test
 * writes its own data folder to check how a scene refers to a mixer and how broken mixers are
 * reported.
 */
#include "platform/audio/AudioMixer.h"
#include "PlatformTestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::AudioMixer;
using platform::audio::AudioMixerGroupRef;
using platform::audio::AudioMixerSnapshotRef;
using platform::audio::AudioSource;
using platform::audio::AudioSystem;
using platform::audio::NullAudioBackend;

namespace
{
// Members are initialised in the order declared: the system and the mixer both come out of
// m_engine, so it has to stay first.
struct AudioMixerTest : ::testing::Test
{
    PlatformTestEngine m_engine;
    AudioSystem& m_audio = *m_engine->FindSystem<AudioSystem>();
    std::shared_ptr<const AudioMixer> m_mixer = m_engine->Data().LoadAsset<AudioMixer>("audio/mixer");

    AudioMixerGroupRef Group(const char* name) { return {m_mixer, m_mixer->FindGroup(name)}; }
    AudioMixerSnapshotRef Snapshot(const char* name) { return {m_mixer, m_mixer->FindSnapshot(name)}; }
    AudioSource* PlayingSource(const char* group, float volume)
    {
        auto* source = m_engine->CreateObject(group)->AddComponent<AudioSource>();
        // 10000 samples at 1000 Hz last ten seconds, longer than the frames run here, so no sound
        // ends in the middle of a test.
        source->SetClip(std::make_shared<AudioClip>(std::vector<float>(10000, 0.1f), 1, 1000));
        source->SetOutput(Group(group));
        source->SetVolume(volume);
        source->Play();
        return source;
    }
    // The gain the device was last given for each sound, in the order they started.
    std::vector<float> Heard()
    {
        std::vector<float> gains;
        // The cast to a reference throws if the engine runs on another backend, so a wrong setup
        // fails loudly instead of giving an empty list.
        for (const auto& [handle, channel] : dynamic_cast<NullAudioBackend&>(m_audio.Backend()).Channels())
            gains.push_back(channel.m_gain);
        return gains;
    }
};
} // namespace

TEST_F(AudioMixerTest, TheGameMixerListsMasterMusicEffectsThenTheProjectChannels)
{
    ASSERT_TRUE(m_mixer);
    EXPECT_TRUE(m_mixer->Problems().empty());
    std::vector<std::string> names;
    for (const auto& g : m_mixer->Groups())
        names.push_back(g.m_name);
    // Compares the whole list, so an added, missing or reordered group fails the test.
    EXPECT_EQ(names, (std::vector<std::string>{"Master", "Music", "Effects", "Example", "Example2"}));
    for (const char* snapshot : {"All", "None", "MusicOnly", "EffectsOnly"})
        EXPECT_GE(m_mixer->FindSnapshot(snapshot), 0) << snapshot;
}

TEST_F(AudioMixerTest, GroupAndSnapshotVolumesMultiplyDownToEverySource)
{
    AudioSource* music = PlayingSource("Music", 0.5f);
    AudioSource* example = PlayingSource("Example", 0.5f);
    m_audio.SetGroupVolume(Group("Master"), 0.5f);
    m_audio.SetGroupVolume(Group("Effects"), 0.8f);
    m_engine.Frames(1);
    // Music 0.7 × master 0.5 × source 0.5; Example 1 × effects 0.8 × master 0.5 × source 0.5.
    EXPECT_FLOAT_EQ(music->OutputVolume(), 0.175f);
    EXPECT_FLOAT_EQ(example->OutputVolume(), 0.2f);
    ASSERT_EQ(Heard().size(), 2u);
    EXPECT_FLOAT_EQ(Heard()[0], 0.175f);
    EXPECT_FLOAT_EQ(Heard()[1], 0.2f);

    // The group volumes set above no longer count once a snapshot is taken: Music is back at 0.7 ×
    // master 1 × source 0.5 = 0.35, and Example at 1 × 1 × 1 × 0.5 = 0.5.
    struct Case
    {
        const char* m_snapshot;
        float m_music;
        float m_example;
    };
    // A snapshot sets the groups it names and returns the others to the mixer's own volumes.
    const Case cases[] = {
        {"None", 0.0f, 0.0f}, {"MusicOnly", 0.35f, 0.0f}, {"EffectsOnly", 0.0f, 0.5f}, {"All", 0.35f, 0.5f}};
    for (const Case& c : cases)
    {
        // No frame runs between the transition and the checks, so with a time of 0 the new gains
        // must reach the device within this call.
        m_audio.TransitionTo(Snapshot(c.m_snapshot), 0.0f);
        EXPECT_FLOAT_EQ(Heard()[0], c.m_music) << c.m_snapshot << " takes effect at once";
        EXPECT_FLOAT_EQ(Heard()[1], c.m_example) << c.m_snapshot;
    }
}

TEST_F(AudioMixerTest, ATransitionMovesTheVolumesLinearlyOverItsTimeOnTheAudioClock)
{
    AudioSource* music = PlayingSource("Music", 1.0f);
    // EffectsOnly takes Music from 0.7 to 0 in one second. After 30 frames, half of that time,
    // 0.35 is left. The 30 paused frames do not count, so it takes 30 more after the pause to
    // finish.
    m_audio.TransitionTo(Snapshot("EffectsOnly"), 1.0f);
    m_engine.Frames(30);
    EXPECT_NEAR(Heard()[0], 0.35f, 1e-5f);
    m_engine->SendAppPause(true);
    m_engine.Frames(30);
    EXPECT_NEAR(music->OutputVolume(), 0.35f, 1e-5f) << "the mix stands still while the app is paused";
    m_engine->SendAppPause(false);
    m_engine.Frames(30);
    // Compared with 0 this check leaves practically no tolerance, so the fade has to land on its
    // target however the frame times were rounded.
    EXPECT_FLOAT_EQ(Heard()[0], 0.0f);
    EXPECT_EQ(m_audio.Mixer(m_mixer).Snapshot(), m_mixer->FindSnapshot("EffectsOnly"));
}

TEST(AudioMixerData, ASceneWiresASourceToItsClipAndGroupAndBadMixersDoNotLoad)
{
    TempDir dir;
    auto write = [&](const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((dir.m_path / relative).parent_path());
        std::ofstream(dir.m_path / relative) << text;
    };
    // Master names no volume and counts as 1, so the source below comes out at group 0.5 × source
    // 0.5 = 0.25.
    write("assets/audio/mixer.json", R"({"type": "AudioMixer",
        "groups": [{"name": "Master"}, {"name": "Effects", "volume": 0.5}],
        "snapshots": [{"name": "Quiet", "volumes": {"Effects": 0.1}}]})");
    write("assets/audio/beep.json", R"({"type": "AudioClip",
        "synth": {"notes": [{"length": 0.2, "frequency": "A4"}]}})");
    // The source refers to its group by mixer path and name, and m_playOnEnable starts it with no
    // call to Play.
    write("scenes/Room.json", R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
        "m_clip": "audio/beep", "m_volume": 0.5, "m_loop": true, "m_playOnEnable": true,
        "m_output": {"mixer": "audio/mixer", "group": "Effects"}}]}]})");
    {
        PlatformTestEngine engine(dir.m_path);
        engine->LoadScene("Room", platform::LoadMode::SINGLE);
        engine.Frames(1);
        auto* source = engine->FindFirstComponent<AudioSource>();
        ASSERT_TRUE(source);
        EXPECT_TRUE(source->IsPlaying());
        EXPECT_TRUE(source->IsLooping());
        EXPECT_FLOAT_EQ(source->OutputVolume(), 0.25f);
        EXPECT_NEAR(source->Clip()->Length(), 0.22, 1e-4); // the note and its release
    }

    struct Case
    {
        const char* m_mixer;
        const char* m_expected;
    };
    // Parents must come earlier in the list, which is why A may not name B. "Efects" is misspelled
    // to match no group. The last mixer is valid in itself and fails only because the scene asks
    // it for Effects.
    const Case cases[] = {
        {R"({"type": "AudioMixer", "groups": [{"name": "Master"}, {"name": "A", "parent": "B"}, {"name": "B"}]})",
         "parent must name an earlier group"},
        {R"({"type": "AudioMixer", "groups": [{"name": "Master"}, {"name": "Master"}]})", "two groups"},
        {R"({"type": "AudioMixer", "groups": [{"name": "Master", "volume": 2}]})", "volume from 0 to 1"},
        {R"({"type": "AudioMixer", "groups": [{"name": "Master"}, {"name": "Effects"}],
            "snapshots": [{"name": "Quiet", "volumes": {"Efects": 0.1}}]})",
         "names no group \"Efects\""},
        {R"({"type": "AudioMixer", "groups": [{"name": "Master"}]})", "no group \"Effects\""},
    };
    for (const Case& c : cases)
    {
        // Each case overwrites the same file, so it needs a new engine; one that had already
        // loaded audio/bad could answer from its cache.
        write("assets/audio/bad.json", c.m_mixer);
        write("scenes/Bad.json", R"({"objects": [{"name": "Speaker", "components": [{"type": "AudioSource",
            "m_output": {"mixer": "audio/bad", "group": "Effects"}}]}]})");
        PlatformTestEngine fresh(dir.m_path); // a fresh cache of assets
        try
        {
            fresh->LoadScene("Bad", platform::LoadMode::SINGLE);
            ADD_FAILURE() << "loaded " << c.m_mixer;
        }
        catch (const platform::LoadError& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.m_expected), std::string::npos) << e.what();
            // The message has to name the scene field that led to the mixer as well as the fault
            // inside it.
            EXPECT_NE(std::string(e.what()).find("m_output"), std::string::npos) << e.what();
        }
    }
}
