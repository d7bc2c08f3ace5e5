#include "sdk/Orbalt.h"

#include "platform/core/Object.h"
#include "sdk/AudioManager.h"

namespace ZendriCore
{

std::unique_ptr<Orbalt> Orbalt::s_instance;

Orbalt& Orbalt::Instance()
{
    if (!s_instance)
        s_instance = std::make_unique<Orbalt>();
    return *s_instance;
}

void Orbalt::InitialiseCoreOrbalt(std::shared_ptr<SaveDataManager> saveDataManager,
                                  std::shared_ptr<CoreUI> coreUI)
{
    m_coreAccess = std::make_unique<CoreAccess>(std::move(saveDataManager), std::move(coreUI));
}

void Orbalt::InitialiseAudioOrbalt(std::shared_ptr<ZendriAudio::AudioManager> audioManager)
{
    m_audioAccess = std::make_unique<AudioAccess>(std::move(audioManager));
}

Orbalt::AudioAccess::AudioAccess(std::shared_ptr<ZendriAudio::AudioManager> audioManager)
    : m_audioManager(std::move(audioManager))
{
}

void Orbalt::AudioAccess::PlaySFX(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force,
                                  bool looping, ZendriAudio::AudioCallback callback, int channel, float pitch)
{
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Orbalt::AudioAccess::PlayMusic(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force,
                                    bool looping, ZendriAudio::AudioCallback callback, int channel,
                                    float pitch)
{
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

void Orbalt::AudioAccess::PlayOneShotSFX(const ZendriAudio::AudioClipReference& clip, float volume,
                                         int channel, float pitch)
{
    m_audioManager->PlayOneShot(clip, channel, volume, pitch);
}

void Orbalt::AudioAccess::Stop(int channel)
{
    m_audioManager->Stop(channel);
}

std::shared_ptr<const ZendriAudio::AudioSoundList> Orbalt::AudioAccess::AudioSoundList() const
{
    return m_audioManager->AudioSoundList();
}

bool Orbalt::AudioAccess::SFXEnabled() const
{
    return m_audioManager->SFXEnabled();
}

void Orbalt::AudioAccess::SFXEnabled(bool value)
{
    m_audioManager->SFXEnabled(value);
}

bool Orbalt::AudioAccess::MusicEnabled() const
{
    return m_audioManager->MusicEnabled();
}

void Orbalt::AudioAccess::MusicEnabled(bool value)
{
    m_audioManager->MusicEnabled(value);
}

Orbalt::CoreAccess::CoreAccess(std::shared_ptr<SaveDataManager> saveDataManager,
                               std::shared_ptr<CoreUI> coreUI)
    : m_saveDataManager(std::move(saveDataManager)), m_coreUI(std::move(coreUI))
{
}

int Orbalt::CoreAccess::GetInt(const std::string& bucketKey, int defaultValue,
                               const std::string& subKey) const
{
    return m_saveDataManager ? m_saveDataManager->GetInt(bucketKey, subKey).value_or(defaultValue)
                             : defaultValue;
}

int64_t Orbalt::CoreAccess::GetLong(const std::string& bucketKey, int64_t defaultValue,
                                    const std::string& subKey) const
{
    return m_saveDataManager ? m_saveDataManager->GetLong(bucketKey, subKey).value_or(defaultValue)
                             : defaultValue;
}

float Orbalt::CoreAccess::GetFloat(const std::string& bucketKey, float defaultValue,
                                   const std::string& subKey) const
{
    return m_saveDataManager ? m_saveDataManager->GetFloat(bucketKey, subKey).value_or(defaultValue)
                             : defaultValue;
}

bool Orbalt::CoreAccess::GetBool(const std::string& bucketKey, bool defaultValue,
                                 const std::string& subKey) const
{
    return GetInt(bucketKey, defaultValue ? 1 : 0, subKey) == 1;
}

std::string Orbalt::CoreAccess::GetString(const std::string& bucketKey, const std::string& defaultValue,
                                          const std::string& subKey) const
{
    return m_saveDataManager ? m_saveDataManager->GetString(bucketKey, subKey).value_or(defaultValue)
                             : defaultValue;
}

void Orbalt::CoreAccess::SetInt(const std::string& bucketKey, int value, const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->SetInt(bucketKey, subKey, value);
}

void Orbalt::CoreAccess::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->SetLong(bucketKey, subKey, value);
}

void Orbalt::CoreAccess::SetFloat(const std::string& bucketKey, float value, const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->SetFloat(bucketKey, subKey, value);
}

void Orbalt::CoreAccess::SetBool(const std::string& bucketKey, bool value, const std::string& subKey)
{
    SetInt(bucketKey, value ? 1 : 0, subKey);
}

void Orbalt::CoreAccess::SetString(const std::string& bucketKey, const std::string& value,
                                   const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->SetString(bucketKey, subKey, value);
}

void Orbalt::CoreAccess::DeleteKey(const std::string& bucketKey, const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->DeleteKey(bucketKey, subKey);
}

void Orbalt::CoreAccess::SaveBucketData()
{
    if (m_saveDataManager)
        m_saveDataManager->Save();
}

platform::Object* Orbalt::CoreAccess::GetCanvas() const
{
    return m_coreUI ? m_coreUI->m_canvas.Get() : nullptr;
}

namespace
{
Orbalt::CoreAccess* Core()
{
    return Orbalt::Instance().Core();
}
Orbalt::AudioAccess* Audio()
{
    return Orbalt::Instance().Audio();
}
} // namespace

void Zendri::PlaySFX(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force, bool looping,
                     ZendriAudio::AudioCallback callback, int channel, float pitch)
{
    if (auto* audio = Audio())
        audio->PlaySFX(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Zendri::PlayMusic(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force, bool looping,
                       ZendriAudio::AudioCallback callback, int channel, float pitch)
{
    if (auto* audio = Audio())
        audio->PlayMusic(clipRef, delay, force, looping, std::move(callback), channel, pitch);
}
void Zendri::PlayOneShotSFX(const ZendriAudio::AudioClipReference& clip, float volume, int channel,
                            float pitch)
{
    if (auto* audio = Audio())
        audio->PlayOneShotSFX(clip, volume, channel, pitch);
}
void Zendri::Save()
{
    if (auto* core = Core())
        core->SaveBucketData();
}
int Zendri::GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey)
{
    return Core() ? Core()->GetInt(bucketKey, defaultValue, subKey) : defaultValue;
}
void Zendri::SetInt(const std::string& bucketKey, int value, const std::string& subKey)
{
    if (auto* core = Core())
        core->SetInt(bucketKey, value, subKey);
}
int64_t Zendri::GetLong(const std::string& bucketKey, int64_t defaultValue, const std::string& subKey)
{
    return Core() ? Core()->GetLong(bucketKey, defaultValue, subKey) : defaultValue;
}
void Zendri::SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey)
{
    if (auto* core = Core())
        core->SetLong(bucketKey, value, subKey);
}
float Zendri::GetFloat(const std::string& bucketKey, float defaultValue, const std::string& subKey)
{
    return Core() ? Core()->GetFloat(bucketKey, defaultValue, subKey) : defaultValue;
}
void Zendri::SetFloat(const std::string& bucketKey, float value, const std::string& subKey)
{
    if (auto* core = Core())
        core->SetFloat(bucketKey, value, subKey);
}
bool Zendri::GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey)
{
    return Core() ? Core()->GetBool(bucketKey, defaultValue, subKey) : defaultValue;
}
void Zendri::SetBool(const std::string& bucketKey, bool value, const std::string& subKey)
{
    if (auto* core = Core())
        core->SetBool(bucketKey, value, subKey);
}
std::string Zendri::GetString(const std::string& bucketKey, const std::string& defaultValue,
                              const std::string& subKey)
{
    return Core() ? Core()->GetString(bucketKey, defaultValue, subKey) : defaultValue;
}
void Zendri::SetString(const std::string& bucketKey, const std::string& value, const std::string& subKey)
{
    if (auto* core = Core())
        core->SetString(bucketKey, value, subKey);
}

} // namespace ZendriCore
