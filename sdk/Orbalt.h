#pragma once

#include "platform/core/Ref.h"
#include "sdk/AudioSoundList.h"
#include "sdk/SaveData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Object;
}

namespace ZendriAudio
{
class AudioManager;
}

namespace ZendriCore
{

// The root canvas service of the SDK: where pop-ups are shown.
struct CoreUI
{
    platform::Ref<platform::Object> m_canvas;
};

// The service locator through which code reaches the SDK's services for the whole run.
class Orbalt
{
public:
    // The SDK's core services: stored values in save buckets and the UI canvas. Every service may be
    // absent; reads then give their defaults and writes do nothing.
    class CoreAccess
    {
    public:
        CoreAccess(std::shared_ptr<SaveDataManager> saveDataManager, std::shared_ptr<CoreUI> coreUI);

        int GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey = "") const;
        int64_t GetLong(const std::string& bucketKey, int64_t defaultValue,
                        const std::string& subKey = "") const;
        float GetFloat(const std::string& bucketKey, float defaultValue,
                       const std::string& subKey = "") const;
        bool GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey = "") const;
        std::string GetString(const std::string& bucketKey, const std::string& defaultValue,
                              const std::string& subKey = "") const;
        void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
        void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
        void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
        void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
        void SetString(const std::string& bucketKey, const std::string& value,
                       const std::string& subKey = "");
        void DeleteKey(const std::string& bucketKey, const std::string& subKey = "");
        void SaveBucketData();
        platform::Object* GetCanvas() const;

        const std::shared_ptr<SaveDataManager> m_saveDataManager;
        const std::shared_ptr<CoreUI> m_coreUI;
    };

    // A thin access to the audio manager; its play operations differ only in their default channel.
    // Neither looks at the switches: muting is the mixer's snapshots.
    class AudioAccess
    {
    public:
        static constexpr int CHANNEL_MUSIC = 1;
        static constexpr int CHANNEL_SFX = 2;

        explicit AudioAccess(std::shared_ptr<ZendriAudio::AudioManager> audioManager);

        void PlaySFX(const ZendriAudio::AudioClipReference& clipRef, int delay = 0, bool force = true,
                     bool looping = false, ZendriAudio::AudioCallback callback = {},
                     int channel = CHANNEL_SFX, float pitch = 1.0f);
        void PlayMusic(const ZendriAudio::AudioClipReference& clipRef, int delay = 0, bool force = true,
                       bool looping = false, ZendriAudio::AudioCallback callback = {},
                       int channel = CHANNEL_MUSIC, float pitch = 1.0f);
        void PlayOneShotSFX(const ZendriAudio::AudioClipReference& clip, float volume = 1.0f,
                            int channel = CHANNEL_SFX, float pitch = 1.0f);
        void Stop(int channel);
        std::shared_ptr<const ZendriAudio::AudioSoundList> AudioSoundList() const;
        bool SFXEnabled() const;
        void SFXEnabled(bool value);
        bool MusicEnabled() const;
        void MusicEnabled(bool value);

        ZendriAudio::AudioManager& Manager() const { return *m_audioManager; }

    private:
        const std::shared_ptr<ZendriAudio::AudioManager> m_audioManager;
    };

    static Orbalt& Instance();

    // Absent until the SDK's start-up has run.
    AudioAccess* Audio() const { return m_audioAccess.get(); }
    void InitialiseAudioOrbalt(std::shared_ptr<ZendriAudio::AudioManager> audioManager);

    // Absent until the SDK's start-up has run.
    CoreAccess* Core() const { return m_coreAccess.get(); }
    void InitialiseCoreOrbalt(std::shared_ptr<SaveDataManager> saveDataManager,
                              std::shared_ptr<CoreUI> coreUI);

private:
    static std::unique_ptr<Orbalt> s_instance;
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
};

// A static facade over the SDK's accesses; without a start-up it plays nothing and answers with the
// defaults.
class Zendri
{
public:
    static void PlaySFX(const ZendriAudio::AudioClipReference& clipRef, int delay = 0, bool force = true,
                        bool looping = false, ZendriAudio::AudioCallback callback = {},
                        int channel = Orbalt::AudioAccess::CHANNEL_SFX, float pitch = 1.0f);
    static void PlayMusic(const ZendriAudio::AudioClipReference& clipRef, int delay = 0, bool force = true,
                          bool looping = false, ZendriAudio::AudioCallback callback = {},
                          int channel = Orbalt::AudioAccess::CHANNEL_MUSIC, float pitch = 1.0f);
    static void PlayOneShotSFX(const ZendriAudio::AudioClipReference& clip, float volume = 1.0f,
                               int channel = Orbalt::AudioAccess::CHANNEL_SFX, float pitch = 1.0f);
    static void Save();
    static int GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey = "");
    static void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
    static int64_t GetLong(const std::string& bucketKey, int64_t defaultValue,
                           const std::string& subKey = "");
    static void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
    static float GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey = "");
    static void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
    static bool GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey = "");
    static void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
    static std::string GetString(const std::string& bucketKey, const std::string& defaultValue,
                                 const std::string& subKey = "");
    static void SetString(const std::string& bucketKey, const std::string& value,
                          const std::string& subKey = "");
};

} // namespace ZendriCore
