/*
 * Boots the game to its start screen and taps the sound switch there twice, following the effect
 * through the audio access object, the switch's On and Off parts and the stored settings. One tap
 * changes music and sound effects together. The same tap must not start the game, so the current
 * screen is checked after each one.
 */
#include "kit/SoundToggleWidget.h"
#include "game/flow/FlowFixture.h"
#include "sdk/AudioManager.h"
#include "sdk/Orbalt.h"

class SoundSwitch : public FlowFixture
{
};

TEST_F(SoundSwitch, TheStartScreenSwitchTurnsSoundOffAndOnWithoutStartingTheGame)
{
    Boot();
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    ZendriCore::Orbalt::AudioAccess* audio = ZendriCore::Orbalt::Instance().Audio();
    ASSERT_NE(audio, nullptr);
    // The main scene wires the shipped mixer and sound list.
    EXPECT_EQ(audio->Manager().ChannelCount(), 5);
    ASSERT_NE(audio->AudioSoundList(), nullptr);
    EXPECT_NE(audio->AudioSoundList()->AutoButton.audioClip, nullptr);
    EXPECT_NE(audio->AudioSoundList()->ButtonNegative.audioClip, nullptr);
    EXPECT_TRUE(ScreenPart("SoundSwitch/On").IsActiveSelf());
    EXPECT_FALSE(ScreenPart("SoundSwitch/Off").IsActiveSelf());

    TapOn(ScreenPart("SoundSwitch"));
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_FALSE(audio->MusicEnabled());
    EXPECT_FALSE(audio->SFXEnabled());
    EXPECT_FALSE(ScreenPart("SoundSwitch/On").IsActiveSelf());
    EXPECT_TRUE(ScreenPart("SoundSwitch/Off").IsActiveSelf());
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(Store().GetInt("Audio/MUSIC_ENABLED", -1), 0);
    EXPECT_EQ(Store().GetInt("Audio/SFX_ENABLED", -1), 0);

    TapOn(ScreenPart("SoundSwitch"));
    EXPECT_TRUE(audio->MusicEnabled());
    EXPECT_TRUE(audio->SFXEnabled());
    EXPECT_TRUE(ScreenPart("SoundSwitch/On").IsActiveSelf());
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
}
