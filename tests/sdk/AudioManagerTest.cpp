/*
 * Checks the SDK's audio layer against a backend that makes no sound but lists what is playing,
 * with its gain, pitch and loop flag. Start builds the SDK object the way the game does; after
 * that a play goes from the manager to the AudioSource of a channel, or to a free-standing sound,
 * and on to the backend. The music and effects switches travel another way, into the key-value
 * store and to a mixer snapshot. Time passes by running frames, 60 to a second, so clip lengths
 * and fades are counted in frames.
 */
#include "sdk/AudioManager.h"
#include "TestEngine.h"
#include "kit/SoundToggleWidget.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataLoader.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"
#include "platform/store/KeyValueStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiBuild.h"
#include "sdk/AudioAutoButton.h"
#include "sdk/AudioChannel.h"
#include "sdk/AudioInterface.h"
#include "sdk/Orbalt.h"
#include "sdk/PopUpBase.h"
#include "sdk/SaveData.h"
#include "sdk/SdkStartup.h"

#include <gtest/gtest.h>

using platform::audio::AudioClip;
using platform::audio::AudioMixer;
using platform::audio::AudioSystem;
using platform::audio::NullAudioBackend;
using ZendriAudio::AudioChannel;
using ZendriAudio::AudioClipReference;
using ZendriAudio::AudioManager;

namespace
{
// Mono samples at 1000 a second, so Clip(0.5) holds 500 and long clips stay small. Each call makes
// a separate object, which lets Playing tell clips apart by pointer even when their content is
// equal.
std::shared_ptr<const AudioClip> Clip(double seconds)
{
    return std::make_shared<AudioClip>(std::vector<float>(static_cast<size_t>(seconds * 1000), 0.25f), 1,
                                       1000);
}

// The SDK as the main scene starts it, on the shipped mixer, with a sound list made here.
struct Audio : ::testing::Test
{
    // Has to stay the first member: the initialiser of m_mixer loads through it, and it is
    // destroyed after the others.
    TestEngine m_engine;
    std::shared_ptr<const AudioMixer> m_mixer = m_engine->Data().LoadAsset<AudioMixer>("audio/mixer");
    // Tests that need sounds fill this before Start, which hands the same list to the interface.
    std::shared_ptr<ZendriAudio::AudioSoundList> m_sounds = std::make_shared<ZendriAudio::AudioSoundList>();
    ZendriAudio::AudioInterface* m_interface = nullptr;

    // Stored switches are written before the start-up reads them; -1 leaves a switch unstored.
    void Start(int music = -1, int sfx = -1)
    {
        // The key is the bucket name and the switch name from the list below, joined by a slash.
        if (music >= 0)
            m_engine->Store().SetInt("Audio/MUSIC_ENABLED", music);
        if (sfx >= 0)
            m_engine->Store().SetInt("Audio/SFX_ENABLED", sfx);
        platform::Object* sdk = m_engine->CreateObject("SDK");
        // Kept inactive while components are added and their fields filled, so that start-up finds
        // a complete setup when the object is switched on at the end.
        sdk->SetActive(false);
        sdk->AddComponent<ZendriCore::SaveDataInterface>()->m_buckets = {
            {"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}}};
        m_interface = sdk->AddComponent<ZendriAudio::AudioInterface>();
        m_interface->m_audioMixer = m_mixer;
        // Each snapshot is found by its name in the mixer asset; a renamed one there has to be
        // renamed here and in the expected names of the tests.
        m_interface->m_allSnapshot = {m_mixer, m_mixer->FindSnapshot("All")};
        m_interface->m_noneSnapshot = {m_mixer, m_mixer->FindSnapshot("None")};
        m_interface->m_musicSnapshot = {m_mixer, m_mixer->FindSnapshot("MusicOnly")};
        m_interface->m_sfxSnapshot = {m_mixer, m_mixer->FindSnapshot("EffectsOnly")};
        m_interface->m_audioSoundList = m_sounds;
        sdk->AddComponent<ZendriCore::SdkStartup>();
        sdk->SetActive(true);
        // Gives start-up a frame to finish before a test asks for the manager.
        m_engine.Frames(1);
    }
    // Needs Start to have run. It is fetched anew on each call, since a test may start the SDK
    // more than once.
    AudioManager& Manager() { return ZendriCore::Orbalt::Instance().Audio()->Manager(); }
    AudioSystem& System() { return *m_engine->FindSystem<AudioSystem>(); }
    // Casting to a reference throws if the engine runs on another backend, which ends the test
    // with a clear error instead of reading wrong data.
    NullAudioBackend& Backend() { return dynamic_cast<NullAudioBackend&>(System().Backend()); }
    // The running mixer knows its snapshot as an index; the name comes from the asset's list.
    std::string Snapshot() { return m_mixer->Snapshots()[System().Mixer(m_mixer).Snapshot()].m_name; }
    platform::audio::AudioSource& Source(int channel) { return *Manager().GetAudioSourceForChannel(channel); }
    // The backend's sounds of one clip.
    std::vector<NullAudioBackend::Channel> Playing(const std::shared_ptr<const AudioClip>& clip)
    {
        // Entries are copied, so a result can still be read after the backend's own list has
        // changed.
        std::vector<NullAudioBackend::Channel> found;
        for (const auto& [handle, c] : Backend().Channels())
            if (c.m_clip == clip)
                found.push_back(c);
        return found;
    }
};
} // namespace

TEST_F(Audio, StartUpMakesAChannelPerMixerGroupThatOutlivesSceneLoads)
{
    Start();
    ASSERT_NE(ZendriCore::Orbalt::Instance().Audio(), nullptr);
    ASSERT_EQ(Manager().ChannelCount(), 5);
    // A channel is named after its mixer group, with its index behind. The loop below also pins
    // channel index to group index, which the plain numbers 1 and 2 in other tests rely on.
    const char* names[] = {"Master Channel (0)", "Music Channel (1)", "Effects Channel (2)",
                           "Example Channel (3)", "Example2 Channel (4)"};
    for (int i = 0; i < 5; ++i)
    {
        AudioChannel* channel = Manager().GetChannel(i);
        ASSERT_NE(channel, nullptr);
        EXPECT_EQ(channel->GetObject().Name(), names[i]);
        EXPECT_EQ(channel->GetAudioMixerGroup().m_group, i);
        EXPECT_EQ(Source(i).Output(), channel->GetAudioMixerGroup());
    }
    EXPECT_EQ(Manager().AudioSoundList(), m_sounds);

    // The scene interface goes with its scene; the channels stay, and the sound list reads as absent.
    m_engine->LoadScene("Template", platform::LoadMode::SINGLE);
    m_engine.Frames(2);
    EXPECT_NE(Manager().GetChannel(ProjectAudioChannels::CHANNEL_EXAMPLE2), nullptr);
    EXPECT_EQ(Manager().AudioSoundList(), nullptr);
    // The switch must still be stored although the interface that brought the settings has gone
    // with its scene.
    ZendriCore::Orbalt::Instance().Audio()->MusicEnabled(false);
    // The default of -1 tells a value that was not written from a stored 0.
    EXPECT_EQ(m_engine->Store().GetInt("Audio/MUSIC_ENABLED", -1), 0);
}

TEST_F(Audio, StoredSwitchesPickTheSnapshotAtStart)
{
    struct Case
    {
        int m_music, m_sfx;
        bool m_musicOn, m_sfxOn;
        // The expected name, which also labels a failing case.
        const char* m_snapshot;
    };
    // Only a stored 1 reads as on; nothing stored is a fresh install, everything on.
    const Case cases[] = {{-1, -1, true, true, "All"},
                          {0, 1, false, true, "EffectsOnly"},
                          {1, 0, true, false, "MusicOnly"},
                          {0, 0, false, false, "None"},
                          {2, 1, false, true, "EffectsOnly"}};
    for (const Case& c : cases)
    {
        // The engine is shared by the cases, and Start writes nothing for -1, so values left by an
        // earlier case would be read back.
        m_engine->Store().DeleteAll();
        Start(c.m_music, c.m_sfx);
        EXPECT_EQ(Manager().MusicEnabled(), c.m_musicOn) << c.m_snapshot;
        EXPECT_EQ(Manager().SFXEnabled(), c.m_sfxOn) << c.m_snapshot;
        EXPECT_EQ(Snapshot(), c.m_snapshot);
    }
}

TEST_F(Audio, SettingASwitchStoresBothAndSwitchesTheMixAtOnce)
{
    Start();
    ZendriCore::Orbalt::AudioAccess& audio = *ZendriCore::Orbalt::Instance().Audio();
    audio.SFXEnabled(false);
    // Snapshots are named after what stays audible: effects off leaves MusicOnly.
    EXPECT_EQ(Snapshot(), "MusicOnly");
    // Music was not touched and not stored before, yet it is written as 1 along with the effects
    // switch.
    EXPECT_EQ(m_engine->Store().GetInt("Audio/MUSIC_ENABLED", -1), 1);
    EXPECT_EQ(m_engine->Store().GetInt("Audio/SFX_ENABLED", -1), 0);
    // At once: the effects group is silent in the same frame.
    EXPECT_FLOAT_EQ(System().EffectiveVolume(Manager().GetChannel(2)->GetAudioMixerGroup()), 0.0f);
    // Going straight to the manager has the same effect as going through the access object above.
    Manager().SetMusicEnable(false);
    EXPECT_EQ(Snapshot(), "None");
    EXPECT_EQ(m_engine->Store().GetInt("Audio/MUSIC_ENABLED", -1), 0);
    audio.MusicEnabled(true);
    audio.SFXEnabled(true);
    EXPECT_EQ(Snapshot(), "All");

    // Advert hooks silence everything and then go back to what the switches say.
    audio.SFXEnabled(false);
    // The snapshot goes to None while the switches keep their values; that is how the way back to
    // MusicOnly is known.
    Manager().HandleAdStartedShow();
    EXPECT_EQ(Snapshot(), "None");
    Manager().HandleAdShown("interstitial");
    EXPECT_EQ(Snapshot(), "MusicOnly");
    Manager().MuteForAds();
    // A failed advert has to bring the sound back just like a shown one, or the game would stay
    // silent.
    Manager().HandleAdFailedShow();
    EXPECT_EQ(Snapshot(), "MusicOnly");
}

TEST_F(Audio, PlayWithoutForceKeepsAPlayingClipAndSetsVolumePitchAndLoopOtherwise)
{
    Start();
    const AudioClipReference first{Clip(2.0), 0.5f};
    const AudioClipReference second{Clip(2.0), 1.0f};
    // The channel's volume is a factor of its own and is multiplied with the one in the clip
    // reference at each play.
    Manager().GetChannel(2)->SetVolume(0.8f);
    ZendriCore::Zendri::PlaySFX(first, 0, true, true, {}, 2, 1.5f);
    platform::audio::AudioSource& source = Source(2);
    EXPECT_EQ(source.Clip(), first.audioClip);
    // 0.5 from the reference times 0.8 from the channel.
    EXPECT_FLOAT_EQ(source.Volume(), 0.4f);
    EXPECT_FLOAT_EQ(source.Pitch(), 1.5f);
    EXPECT_TRUE(source.IsLooping());
    EXPECT_TRUE(source.IsPlaying());

    // Without force a busy channel ignores the request, so the first clip stays.
    Manager().Play(second, 2, 0, false);
    EXPECT_EQ(source.Clip(), first.audioClip);
    Manager().Play(second, 2, 0, true);
    EXPECT_EQ(source.Clip(), second.audioClip);
    // Worked out again for the new clip, 1.0 * 0.8, and looping falls back to off, as this call
    // didn't ask for it.
    EXPECT_FLOAT_EQ(source.Volume(), 0.8f);
    EXPECT_FALSE(source.IsLooping());

    // An absent clip does nothing, even forced.
    Manager().Play(AudioClipReference{}, 2);
    EXPECT_EQ(source.Clip(), second.audioClip);
    EXPECT_TRUE(source.IsPlaying());

    // A stopped channel plays a clip without force; a delay is counted in samples at 44 100 a second.
    Manager().Stop(2);
    // Channel 1 is idle, so no force is needed. 44100 samples are one second, or 60 frames.
    ZendriCore::Zendri::PlayMusic(first, 44100, false);
    EXPECT_EQ(Source(1).Clip(), first.audioClip);
    m_engine.Frames(30);
    // The source already holds the clip, but the backend gets it when the delay is over: not at
    // frame 30, but by frame 70. At two seconds long it is still sounding then.
    EXPECT_TRUE(Playing(first.audioClip).empty());
    m_engine.Frames(40);
    EXPECT_EQ(Playing(first.audioClip).size(), 1u);
}

TEST_F(Audio, AClipEndCallbackComesAfterTheFirstLengthOfEveryPlayAndIsNotCancelled)
{
    Start();
    std::vector<std::string> calls;
    // The returned callback refers to the local list and copies the name, so it must not run after
    // the test has ended.
    auto record = [&](const char* name) { return [&calls, name] { calls.emplace_back(name); }; };
    // A looping clip calls back once, one length after it started.
    Manager().Play({Clip(0.5)}, 2, 0, true, true, record("loop"));
    // Half a second is 30 frames: nothing may come at 29, and the call is due by 31.
    m_engine.Frames(29);
    EXPECT_TRUE(calls.empty());
    m_engine.Frames(2);
    EXPECT_EQ(calls, std::vector<std::string>{"loop"});
    // Two more rounds of the loop pass without a further call.
    m_engine.Frames(60);
    EXPECT_EQ(calls.size(), 1u);

    // A second clip replacing the first takes over its callback: called at the first's end too.
    calls.clear();
    Manager().Play({Clip(0.5)}, 2, 0, true, false, record("first"));
    m_engine.Frames(15);
    // Started at frame 15 with one second to run, so its own end falls at frame 75, while the
    // first clip's wait still ends at frame 30.
    Manager().Play({Clip(1.0)}, 2, 0, true, false, record("second"));
    // Stopping the channel leaves both waits running.
    Manager().Stop(2);
    m_engine.Frames(20);
    // 35 frames in, the first wait has ended and called what is now the channel's callback.
    EXPECT_EQ(calls, std::vector<std::string>{"second"});
    m_engine.Frames(45);
    // 80 frames in, the second wait has ended too, so the same callback has run twice and "first"
    // not at all.
    EXPECT_EQ(calls, (std::vector<std::string>{"second", "second"}));

    // The wait is game time: it stands still while the game is paused.
    calls.clear();
    Manager().Play({Clip(0.2)}, 2, 0, true, false, record("scaled"));
    // Frames go on but game time doesn't. The clip needs 12 frames of it, which the 15 after the
    // scale is restored provide.
    m_engine->GetTime().SetTimeScale(0.0f);
    m_engine.Frames(60);
    EXPECT_TRUE(calls.empty());
    m_engine->GetTime().SetTimeScale(1.0f);
    m_engine.Frames(15);
    EXPECT_EQ(calls, std::vector<std::string>{"scaled"});
}

TEST_F(Audio, OneShotsOutsideTheChannelsPlayAtFullVolumeThroughNoGroup)
{
    Start();
    const AudioClipReference quiet{Clip(1.0), 0.3f};
    // A channel's one-shot: the reference's factor times the volume, heard through its group.
    Manager().GetChannel(2)->SetVolume(0.1f);
    ZendriCore::Zendri::PlayOneShotSFX(quiet, 0.5f);
    auto heard = Playing(quiet.audioClip);
    ASSERT_EQ(heard.size(), 1u);
    // 0.3 * 0.5 = 0.15. The channel's own volume of 0.1 is not part of this gain; it would have
    // made it 0.015.
    EXPECT_FLOAT_EQ(heard[0].m_gain, 0.15f);
    // Ends the sound just measured, so that it isn't counted among the seven below.
    Manager().Stop(2);

    // Channel -1, a channel past the last and a point: full volume, no factor, no channel's source.
    ZendriCore::Orbalt::Instance().Audio()->SFXEnabled(false);
    for (int channel : {AudioManager::CHANNEL_ONESHOT, 5, 40})
    {
        // The volume of 0.5, the pitch of 2 and the loop flag are passed on purpose: without a
        // channel they must have no effect.
        Manager().PlayOneShot(quiet, channel, 0.5f, 2.0f);
        Manager().Play(quiet, channel, 0, true, true);
    }
    Manager().PlayClipAtPoint(quiet, {3.0f, 1.0f, -2.0f});
    heard = Playing(quiet.audioClip);
    // Two plays for each of three channel numbers and one at a point. Effects being switched off
    // doesn't hold them back.
    ASSERT_EQ(heard.size(), 7u);
    for (const auto& c : heard)
    {
        EXPECT_FLOAT_EQ(c.m_gain, 1.0f);
        EXPECT_FLOAT_EQ(c.m_pitch, 1.0f);
        EXPECT_FALSE(c.m_loop);
    }
    for (int i = 0; i < Manager().ChannelCount(); ++i)
        EXPECT_FALSE(Source(i).IsPlaying()) << i;
    // Stop of a channel that does not exist does nothing; the free-standing sounds run to their end.
    Manager().Stop(40);
    // The clips last 60 frames, and a looping one would still be there after 61.
    m_engine.Frames(61);
    EXPECT_TRUE(Playing(quiet.audioClip).empty());
}

TEST_F(Audio, WithoutADelegateThereAreNoChannelsAndEveryPlayIsAFreeStandingOneShot)
{
    // A manager of its own, without Start. The fixture's engine still runs, and its backend
    // receives the sounds.
    AudioManager manager;
    manager.Initialise(nullptr);
    EXPECT_EQ(manager.ChannelCount(), 0);
    EXPECT_TRUE(manager.MusicEnabled());
    EXPECT_TRUE(manager.SFXEnabled());
    EXPECT_EQ(manager.AudioSoundList(), nullptr);
    const AudioClipReference clip{Clip(1.0), 0.5f};
    manager.Play(clip, AudioManager::CHANNEL_SFX);
    manager.PlayOneShot(clip, AudioManager::CHANNEL_MUSIC);
    ASSERT_EQ(Playing(clip.audioClip).size(), 2u);
    // The reference's factor of 0.5 is left out, as for other sounds outside the channels.
    EXPECT_FLOAT_EQ(Playing(clip.audioClip)[0].m_gain, 1.0f);
    // Asking for a channel gives null here, so callers have to check before using it.
    EXPECT_EQ(manager.GetChannel(0), nullptr);
}

TEST_F(Audio, ChannelVolumeFadesRunOnTheHostAndAreExactAtTheEnd)
{
    Start();
    // A time of zero sets the volume within the call, with no frame needed.
    Manager().SetChannelVolumeInTime(2, 0.5f, 0.0f);
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.5f);

    // Brings the source back to a known start for the timed fade.
    Source(2).SetVolume(1.0f);
    Manager().SetChannelVolumeInTime(2, 0.5f, 1.0f);
    // The call's own frame counts: after it and 29 frames, half a second has been faded.
    EXPECT_NEAR(Source(2).Volume(), 1.0f - 0.5f / 60.0f, 1e-5f);
    m_engine.Frames(29);
    // 30 of 60 steps of 0.5 / 60 each: 1 - 0.25 = 0.75.
    EXPECT_NEAR(Source(2).Volume(), 0.75f, 1e-5f);
    m_engine.Frames(40);
    // 70 frames have passed for a fade of 60: it must stop on the target and not run past it.
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.5f);
    // The fade leaves the channel's own volume alone.
    EXPECT_FLOAT_EQ(Manager().GetChannel(2)->GetVolume(), 1.0f);
}

TEST_F(Audio, PauseFadesToSilenceThenPausesAndUnpauseResumesAndFadesBack)
{
    Start();
    Manager().Play({Clip(10.0)}, 2);
    platform::audio::AudioSource& source = Source(2);
    source.SetVolume(0.8f);
    Manager().PauseChannel(2, 1.0f);
    // The channel counts as paused from the call on, while its source keeps playing until the fade
    // is done.
    EXPECT_TRUE(Manager().GetChannel(2)->GetChannelPaused());
    m_engine.Frames(55);
    EXPECT_GT(source.Volume(), 0.0f);
    // Five frames before the end the clip is still running; pausing it sooner would cut the fade
    // off.
    EXPECT_FALSE(source.IsPaused());
    m_engine.Frames(10);
    EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
    EXPECT_TRUE(source.IsPaused());

    Manager().UnpauseChannel(2, 1.0f);
    EXPECT_FALSE(Manager().GetChannel(2)->GetChannelPaused());
    // Resuming comes before the fade, since a fade on a paused source could not be heard.
    EXPECT_FALSE(source.IsPaused());
    EXPECT_TRUE(source.IsPlaying());
    m_engine.Frames(55);
    EXPECT_LT(source.Volume(), 1.0f);
    m_engine.Frames(10);
    // The fade back ends at 1, not at the 0.8 set directly on the source before the pause.
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);

    // An unpause in the middle of a pause fade stops it and turns back.
    Manager().PauseChannel(2, 1.0f);
    m_engine.Frames(30);
    // Comes halfway through the fade. If the old fade went on beside the new one, it would reach
    // its end and pause the source again.
    Manager().UnpauseChannel(2, 1.0f);
    m_engine.Frames(65);
    EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
    EXPECT_FALSE(source.IsPaused());

    // Without a time: at once.
    Manager().PauseChannel(2);
    EXPECT_TRUE(source.IsPaused());
    Manager().UnpauseChannel(2);
    EXPECT_TRUE(source.IsPlaying());
}

namespace
{
// Two buttons on a 1080 x 1920 screen, one tagged to stay silent, and the auto sound on the canvas.
struct AutoButton : Audio
{
    // Same size as the canvas's reference, so taps are given in canvas units.
    uibuild::Screen m_screen{{1080, 1920}};
    // Long enough that a click sound started by a tap is still playing when Tap counts it.
    std::shared_ptr<const AudioClip> m_click = Clip(5.0);
    int m_clicks = 0;

    void SetUp() override
    {
        // Set before Start, so the list is complete when the interface receives it.
        m_sounds->AutoButton = {m_click, 0.5f};
        Start();
        platform::Object* canvas = uibuild::Canvas(*m_engine);
        canvas->AddComponent<ZendriAudio::AudioAutoButton>();
        AddButton(canvas, "Plain", {-300, 0});
        // AddButton returns the new object, which lets the tag be put on in the same statement.
        AddButton(canvas, "Silent", {300, 0})
            ->SetTag(ZendriAudio::AudioAutoButton::DONT_TRIGGER_AUTO_SOUND_TAG);
        platform::Object* panel = uibuild::Element(*m_engine, canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f},
                                                   {0.5f, 0.5f}, {0, 600}, {400, 200});
        // An image without a Button: the pointer can hit it, but there is no control to select.
        panel->AddComponent<platform::ui::Image>();
        m_engine.Frames(1);
    }
    platform::Object* AddButton(platform::Object* canvas, const char* name, glm::vec2 at)
    {
        platform::Object* o = uibuild::Element(*m_engine, canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, at, {400, 200});
        o->AddComponent<platform::ui::Image>();
        o->AddComponent<platform::ui::Button>();
        return o;
    }
    // Taps a point and tells how many click sounds started.
    size_t Tap(glm::vec2 at)
    {
        // The click sound plays on channel 2 and outlasts a tap, so one left from the tap before
        // would be counted again.
        Manager().Stop(2);
        auto* input = m_engine->FindSystem<platform::input::InputSystem>();
        input->PlayScript(platform::input::PointerScript().Tap(0.1, at));
        // EXPECT and not ASSERT, because gtest's ASSERT macros can't be used in a function that
        // returns a value.
        EXPECT_TRUE(m_engine.RunUntil([&] { return input->ScriptFinished(); }, 600));
        m_engine.Frames(2);
        return Playing(m_click).size();
    }
};
} // namespace

TEST_F(AutoButton, APressedControlSoundsOnceUnlessTaggedOrEffectsAreOff)
{
    // Positions follow from the offsets around the centre (540, 960): 540 - 300 = 240, 540 + 300 =
    // 840 and 960 + 600 = 1560.
    const glm::vec2 plain{240, 960}, silent{840, 960}, panel{540, 1560}, nothing{540, 300};
    EXPECT_EQ(Tap(plain), 1u);
    // The sound of the tap above is still running, so its gain can be read: the factor of 0.5 on a
    // channel at full volume.
    auto heard = Playing(m_click);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_FLOAT_EQ(heard[0].m_gain, 0.5f);
    EXPECT_EQ(Tap(silent), 0u);
    // A press on a plain image or on nothing selects no control.
    EXPECT_EQ(Tap(panel), 0u);
    EXPECT_EQ(Tap(nothing), 0u);
    ZendriCore::Orbalt::Instance().Audio()->SFXEnabled(false);
    // With effects off the sound isn't started at all, rather than started and muted by the mix.
    EXPECT_EQ(Tap(plain), 0u);
    ZendriCore::Orbalt::Instance().Audio()->SFXEnabled(true);
    EXPECT_EQ(Tap(plain), 1u);
    // Holding the pointer down sounds once, in the frame of the press.
    auto* input = m_engine->FindSystem<platform::input::InputSystem>();
    Manager().Stop(2);
    // The release comes at one second, so after 30 frames the pointer is still down. A sound for
    // each held frame would restart or pile up here.
    input->PlayScript(platform::input::PointerScript().Press(0.0, plain).Release(1.0, plain));
    m_engine.Frames(30);
    EXPECT_EQ(Playing(m_click).size(), 1u);
}

TEST_F(Audio, ClosingAPopUpPlaysTheNegativeButtonSoundOnTheEffectsChannel)
{
    // Has to be in the list before Start, which passes it to the interface.
    m_sounds->ButtonNegative = {Clip(1.0), 0.5f};
    Start();
    platform::Object* popUp = m_engine->CreateObject("PopUp");
    popUp->AddComponent<ZendriCore::PopUpBase>()->Close();
    EXPECT_EQ(Source(2).Clip(), m_sounds->ButtonNegative.audioClip);
    EXPECT_TRUE(Source(2).IsPlaying());
    EXPECT_FLOAT_EQ(Source(2).Volume(), 0.5f);
    // Destruction is requested and not yet carried out, which is why the object can still be
    // asked.
    EXPECT_TRUE(popUp->IsDestroyRequested());
}

TEST_F(Audio, TheSoundSwitchTurnsMusicAndEffectsTogetherAndShowsTheMusicSwitch)
{
    // Music on and effects off, so the widget's first state shows which of the two it follows.
    Start(1, 0);
    platform::Object* widgetObject = m_engine->CreateObject("Switch");
    platform::Object* on = m_engine->CreateObject("On", &widgetObject->GetTransform());
    platform::Object* off = m_engine->CreateObject("Off", &widgetObject->GetTransform());
    auto* widget = widgetObject->AddComponent<ZendriGameplay::SoundToggleWidget>();
    // Both objects are assigned before the first frame, in which the widget sets them to match the
    // switch.
    widget->m_on = on;
    widget->m_off = off;
    m_engine.Frames(1);
    EXPECT_TRUE(on->IsActiveSelf());
    EXPECT_FALSE(off->IsActiveSelf());

    // Turns both switches to the opposite of the music switch: music was on, so both go off, and
    // the effects stay as they were.
    widget->OnMusicTooglePressed();
    EXPECT_FALSE(Manager().MusicEnabled());
    EXPECT_FALSE(Manager().SFXEnabled());
    EXPECT_EQ(Snapshot(), "None");
    EXPECT_FALSE(on->IsActiveSelf());
    EXPECT_TRUE(off->IsActiveSelf());
    EXPECT_EQ(m_engine->Store().GetInt("Audio/MUSIC_ENABLED", -1), 0);
    EXPECT_EQ(m_engine->Store().GetInt("Audio/SFX_ENABLED", -1), 0);

    // Both come on together. The mixed state from the start is not remembered, so effects are now
    // on as well.
    widget->OnMusicTooglePressed();
    EXPECT_TRUE(Manager().MusicEnabled());
    EXPECT_TRUE(Manager().SFXEnabled());
    EXPECT_EQ(Snapshot(), "All");
    EXPECT_TRUE(on->IsActiveSelf());
    EXPECT_FALSE(off->IsActiveSelf());
}
