/*
 * On start, turns the music name from data into an entry of the SDK's sound list and plays it on
 * the music channel. Without audio access, a sound list or a clip, the screen starts with no music
 * request.
 */
#include "sdk/ScreenMusic.h"

#include "platform/audio/AudioSource.h"
#include "platform/data/Registration.h"
#include "sdk/AudioManager.h"
#include "sdk/AudioSoundList.h"
#include "sdk/Orbalt.h"

namespace ZendriAudio
{

void ScreenMusic::OnStart()
{
    ZendriCore::Orbalt::AudioAccess* audio = ZendriCore::Orbalt::Instance().Audio();
    auto sounds = audio ? audio->AudioSoundList() : nullptr;
    if (!sounds)
        return;
    // A name other than these two gives no entry, and whatever is playing carries on.
    const AudioClipReference* music = m_music == "MusicMenu"   ? &sounds->MusicMenu
                                      : m_music == "MusicMain" ? &sounds->MusicMain
                                                               : nullptr;
    if (!music || !music->audioClip)
        return;
    const int channel = ZendriCore::Orbalt::AudioAccess::CHANNEL_MUSIC;
    // Compares clips, not names, so two entries that share a clip count as the same music.
    if (const platform::audio::AudioSource* source = audio->Manager().GetAudioSourceForChannel(channel))
        if (source->IsPlaying() && source->Clip() == music->audioClip)
            return;
    audio->PlayMusic(*music, 0, true, true);
}

void ScreenMusic::Register(platform::TypeRegistry& registry)
{
    registry.Component<ScreenMusic>("ZendriAudio.ScreenMusic").Field("m_music", &ScreenMusic::m_music);
}

} // namespace ZendriAudio
