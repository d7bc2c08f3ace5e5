/*
 * Boots the game through the shared fixture, reads which clip the music channel's source holds on
 * the start screen, then taps play and reads it again.
 */
#include "FlowFixture.h"
#include "platform/audio/AudioSource.h"
#include "sdk/AudioManager.h"
#include "sdk/AudioSoundList.h"
#include "sdk/Orbalt.h"

// The start screen loops the menu music on the music channel, and play changes it to the main music.
TEST_F(FlowFixture, TheMenuAndPlayLoopTheirOwnMusicOnTheMusicChannel)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    Boot();
    m_engine->Frames(5);
    ZendriCore::Orbalt::AudioAccess* audio = ZendriCore::Orbalt::Instance().Audio();
    ASSERT_NE(audio, nullptr);
    auto sounds = audio->AudioSoundList();
    ASSERT_NE(sounds, nullptr);
    ASSERT_TRUE(sounds->MusicMenu.audioClip && sounds->MusicMain.audioClip);
    // Were both entries the same clip, the checks below could not tell a change of music from
    // none.
    ASSERT_NE(sounds->MusicMenu.audioClip, sounds->MusicMain.audioClip);
    // Fetched once and read again after the tap, so play has to swap the clip on this same source.
    const platform::audio::AudioSource* music =
        audio->Manager().GetAudioSourceForChannel(ZendriCore::Orbalt::AudioAccess::CHANNEL_MUSIC);
    ASSERT_NE(music, nullptr);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_TRUE(music->IsLooping());
    EXPECT_EQ(music->Clip(), sounds->MusicMenu.audioClip);

    TapOn(ScreenPart("StartControl"));
    m_engine->Frames(5);
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_EQ(music->Clip(), sounds->MusicMain.audioClip);
}
