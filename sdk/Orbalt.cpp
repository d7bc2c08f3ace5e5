/*
 * Routes calls from static helpers to the SDK's audio, save data and pop-up services. One object,
 * built on first use, holds an audio half and a core half, and each stays null until its
 * initialise method hands it the services. The Zendri functions test for the half they need and
 * otherwise do nothing or return the caller's default. The core half repeats that fallback when it
 * exists but has no save manager. Lists and dictionaries travel as JSON text inside ordinary
 * string entries.
 */
#include "sdk/Orbalt.h"

#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/store/KeyValueStore.h"
#include "sdk/AudioManager.h"
#include "sdk/PopUpInfo.h"

namespace ZendriCore
{

std::unique_ptr<Orbalt> Orbalt::s_instance;

// The object is built on the first call and nothing resets the pointer afterwards, so the returned
// reference holds until static destruction at program exit.
Orbalt& Orbalt::Instance()
{
    if (!s_instance)
        s_instance = std::make_unique<Orbalt>();
    return *s_instance;
}

// A second call destroys the earlier CoreAccess and builds a new one, so a pointer taken from
// Core() before it must not be used after it.
void Orbalt::InitialiseCoreOrbalt(std::shared_ptr<SaveDataManager> saveDataManager,
                                  std::shared_ptr<UseStatsManager> useStatsManager,
                                  std::shared_ptr<DeviceSettingsManager> deviceSettingsManager,
                                  std::shared_ptr<LocalPushNotification> localPushNotification,
                                  std::shared_ptr<CoreUI> coreUI,
                                  std::shared_ptr<NetworkSettingsManager> networkSettingsManager)
{
    m_coreAccess = std::make_unique<CoreAccess>(
        std::move(saveDataManager), std::move(useStatsManager), std::move(deviceSettingsManager),
        std::move(localPushNotification), std::move(coreUI), std::move(networkSettingsManager));
}

// The manager must not be null, because the methods of AudioAccess dereference it. As with the
// core half, a second call invalidates pointers taken from Audio().
void Orbalt::InitialiseAudioOrbalt(std::shared_ptr<ZendriAudio::AudioManager> audioManager)
{
    m_audioAccess = std::make_unique<AudioAccess>(std::move(audioManager));
}

Orbalt::AudioAccess::AudioAccess(std::shared_ptr<ZendriAudio::AudioManager> audioManager)
    : m_audioManager(std::move(audioManager))
{
}

// The manager takes the channel second and the pitch last, so the arguments are reordered here.
// With the defaults the call becomes Play(clipRef, 2, 0, true, false, {}, 1.0).
void Orbalt::AudioAccess::PlaySFX(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force,
                                  bool looping, ZendriAudio::AudioCallback callback, int channel, float pitch)
{
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

// Nothing but the channel marks a clip as music for the manager: passing channel 2 here makes
// exactly the request PlaySFX makes by default.
void Orbalt::AudioAccess::PlayMusic(const ZendriAudio::AudioClipReference& clipRef, int delay, bool force,
                                    bool looping, ZendriAudio::AudioCallback callback, int channel,
                                    float pitch)
{
    m_audioManager->Play(clipRef, channel, delay, force, looping, std::move(callback), pitch);
}

// Channel and volume change places on the way to the manager. An int and a float convert into each
// other implicitly, so a mix-up here would still compile.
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

namespace
{
// Passes a given service through, and for a null one builds a default T and adds its label to
// standIns. Labels are joined by commas: if usage statistics and network settings are missing, the
// text ends as "usage statistics, network settings". T needs a default constructor.
template <class T>
std::shared_ptr<T> OrStandIn(std::shared_ptr<T> service, const char* what, std::string& standIns)
{
    if (service)
        return service;
    standIns += standIns.empty() ? what : std::string(", ") + what;
    return std::make_shared<T>();
}
} // namespace

// Members are initialised in the order the class declares them, so m_standIns is already an empty
// string when the first OrStandIn call appends to it. The save manager and the UI service bypass
// OrStandIn and stay null when absent, which the methods below test for.
Orbalt::CoreAccess::CoreAccess(std::shared_ptr<SaveDataManager> saveDataManager,
                               std::shared_ptr<UseStatsManager> useStatsManager,
                               std::shared_ptr<DeviceSettingsManager> deviceSettingsManager,
                               std::shared_ptr<LocalPushNotification> localPushNotification,
                               std::shared_ptr<CoreUI> coreUI,
                               std::shared_ptr<NetworkSettingsManager> networkSettingsManager)
    : m_saveDataManager(std::move(saveDataManager)),
      m_useStatsManager(OrStandIn(std::move(useStatsManager), "usage statistics", m_standIns)),
      m_deviceSettingsManager(OrStandIn(std::move(deviceSettingsManager), "device settings", m_standIns)),
      m_localPushNotification(OrStandIn(std::move(localPushNotification), "local notifications", m_standIns)),
      m_coreUI(std::move(coreUI)),
      m_networkSettingsManager(OrStandIn(std::move(networkSettingsManager), "network settings", m_standIns))
{
    if (!m_standIns.empty())
        platform::Log::Line("sdk: local stand-ins (they log) for " + m_standIns);
}

// The default is used both without a save manager and when the manager returns no value. A stored
// 0 counts as a value and comes back as 0. The other number getters and GetString follow the same
// pattern.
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

// Bools share the integer storage and only 1 counts as true. A stored 0 or 2 gives false even if
// the default is true; the default matters only when GetInt finds nothing, and then it passes
// through as 1 or 0.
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

// Must go on writing exactly 1 for true, since GetBool compares with 1.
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

// None of the setters here calls Save, so a caller that wants that step has to ask for it through
// this method.
void Orbalt::CoreAccess::SaveBucketData()
{
    if (m_saveDataManager)
        m_saveDataManager->Save();
}

platform::Object* Orbalt::CoreAccess::GetCanvas() const
{
    return m_coreUI ? m_coreUI->m_canvas.Get() : nullptr;
}

// closedCallback does not run if the pop-up never appears. Without the UI service it is dropped
// silently; if Show returns null, for example because the template cannot be loaded, the failure
// is logged.
void Orbalt::CoreAccess::ShowPopUpInfo(std::function<void()> closedCallback,
                                       const std::string& overrideBodyText)
{
    if (!m_coreUI)
        return;
    if (!PopUpInfo::Show(std::move(closedCallback), overrideBodyText))
        platform::Log::Line(std::string("sdk: the information pop-up \"") + PopUpInfo::TEMPLATE +
                            "\" could not be shown");
}

// A missing or empty entry is an ordinary state and returns without a message; only text that
// fails to parse is logged.
std::optional<nlohmann::json> Orbalt::CoreAccess::ReadCollection(const std::string& bucketKey,
                                                                 const std::string& subKey) const
{
    if (!m_saveDataManager)
        return std::nullopt;
    std::optional<std::string> text = m_saveDataManager->GetString(bucketKey, subKey);
    if (!text || text->empty())
        return std::nullopt;
    // The last argument turns exceptions off, so broken text such as "[1," gives a discarded value
    // instead of throwing. Shape is not judged here: "5" is valid JSON and passes, then fails the
    // array test in GetList or GetDictionary.
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded())
    {
        ReportUnreadable(bucketKey, subKey, "JSON");
        return std::nullopt;
    }
    return j;
}

// dump() throws on a string that is not valid UTF-8. It runs before SetString is entered, so the
// stored entry is then unchanged.
void Orbalt::CoreAccess::WriteCollection(const std::string& bucketKey, const nlohmann::json& value,
                                         const std::string& subKey)
{
    if (m_saveDataManager)
        m_saveDataManager->SetString(bucketKey, subKey, value.dump());
}

// Uses the save manager without a null test, because callers get here only after ReadCollection
// has fetched text through it. A new caller must keep to that.
void Orbalt::CoreAccess::ReportUnreadable(const std::string& bucketKey, const std::string& subKey,
                                          const char* what) const
{
    const std::string key = bucketKey + subKey;
    m_saveDataManager->Store().LogOnce("collection:" + key, "save data: \"" + key + "\" is not " + what +
                                                                "; read as empty and left as stored");
}

namespace
{
// Null until start-up, so every use below tests the result.
Orbalt::CoreAccess* Core()
{
    return Orbalt::Instance().Core();
}
Orbalt::AudioAccess* Audio()
{
    return Orbalt::Instance().Audio();
}
} // namespace

// Before start-up the callback is discarded without being called, so nothing should wait on it.
// PlayMusic behaves the same way.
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
// The default can come from here, when there is no core half, or from CoreAccess, when nothing is
// stored. The caller cannot tell either case from a stored value equal to the default.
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

// Before start-up this drops the callback and logs nothing, unlike a pop-up that was tried and
// could not be shown.
void Zendri::ShowPopUpInfo(std::function<void()> closedCallback, const std::string& overrideBodyText)
{
    if (Orbalt::CoreAccess* core = Core())
        core->ShowPopUpInfo(std::move(closedCallback), overrideBodyText);
}

} // namespace ZendriCore
