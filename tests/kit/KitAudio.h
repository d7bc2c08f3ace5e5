#pragma once

#include "TestEngine.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/NullAudioBackend.h"
#include "platform/data/DataLoader.h"
#include "sdk/AudioInterface.h"
#include "sdk/AudioManager.h"
#include "sdk/AudioSoundList.h"
#include "sdk/Orbalt.h"
#include "sdk/SaveData.h"
#include "sdk/SdkStartup.h"

#include <memory>

// The SDK's audio started as the main scene starts it, on the shipped mixer and sound list, and a
// record of which clips the effects channel was told to play.
struct KitAudio
{
    explicit KitAudio(TestEngine& engine) : m_engine(engine)
    {
        auto mixer = engine->Data().LoadAsset<platform::audio::AudioMixer>("audio/mixer");
        m_sounds = engine->Data().LoadAsset<ZendriAudio::AudioSoundList>("audio/SoundList");
        platform::Object* sdk = engine->CreateObject("SDK");
        sdk->SetActive(false);
        sdk->AddComponent<ZendriCore::SaveDataInterface>()->m_buckets = {
            {"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}}};
        auto* audio = sdk->AddComponent<ZendriAudio::AudioInterface>();
        audio->m_audioMixer = mixer;
        audio->m_allSnapshot = {mixer, mixer->FindSnapshot("All")};
        audio->m_noneSnapshot = {mixer, mixer->FindSnapshot("None")};
        audio->m_musicSnapshot = {mixer, mixer->FindSnapshot("MusicOnly")};
        audio->m_sfxSnapshot = {mixer, mixer->FindSnapshot("EffectsOnly")};
        audio->m_audioSoundList = m_sounds;
        sdk->AddComponent<ZendriCore::SdkStartup>();
        sdk->SetActive(true);
        engine.Frames(1);
    }

    // How many times the clip was started since the last call (each play starts a new sound).
    int NewPlays(const std::shared_ptr<const platform::audio::AudioClip>& clip)
    {
        auto& backend = dynamic_cast<platform::audio::NullAudioBackend&>(
            m_engine->FindSystem<platform::audio::AudioSystem>()->Backend());
        int plays = 0;
        platform::audio::AudioBackend::Handle newest = m_seen;
        for (const auto& [handle, channel] : backend.Channels())
            if (handle > m_seen)
            {
                newest = std::max(newest, handle);
                if (channel.m_clip == clip)
                    ++plays;
            }
        m_seen = newest;
        return plays;
    }

    TestEngine& m_engine;
    std::shared_ptr<const ZendriAudio::AudioSoundList> m_sounds;
    platform::audio::AudioBackend::Handle m_seen = 0;
};
