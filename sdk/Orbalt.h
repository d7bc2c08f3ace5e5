/*
 * Gives the program one shared access point to the SDK's save data, audio and pop-ups, with
 * fallbacks for absent services. Orbalt owns an audio half and a core half, each null until an
 * initialise call hands it its services. Code that uses the halves directly must test those
 * pointers, while Zendri wraps them in static functions that do the test. Single values go to the
 * save manager as they are. Lists and dictionaries pass through the templates at the end, which
 * encode them element by element into a JSON array, store that as one string and check its shape
 * when reading it back.
 */
#pragma once

#include "platform/core/Ref.h"
#include "sdk/AudioSoundList.h"
#include "sdk/CoreServices.h"
#include "sdk/SaveCollections.h"
#include "sdk/SaveData.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class Object;
}

namespace ZendriAudio
{
// A declaration is enough here because the class is held by shared_ptr and returned by reference.
// Code that calls methods on Manager() needs the full definition.
class AudioManager;
}

namespace ZendriCore
{

// The root canvas service of the SDK: where pop-ups are shown.
struct CoreUI
{
    // Get() on this may give null; GetCanvas passes that on, and ShowPopup then returns null.
    platform::Ref<platform::Object> m_canvas;
};

// The service locator through which code reaches the SDK's services for the whole run.
class Orbalt
{
public:
    // The SDK's core services. The save manager and the UI service may be absent: reads then give
    // their defaults, writes do nothing and no pop-up shows. The other four are never absent: one not
    // given is a local stand-in that logs.
    class CoreAccess
    {
        std::string m_standIns; // first: the services below name themselves here while they are set up

    public:
        // Shares ownership of each service it is given; pass null for one that is absent.
        CoreAccess(std::shared_ptr<SaveDataManager> saveDataManager,
                   std::shared_ptr<UseStatsManager> useStatsManager,
                   std::shared_ptr<DeviceSettingsManager> deviceSettingsManager,
                   std::shared_ptr<LocalPushNotification> localPushNotification,
                   std::shared_ptr<CoreUI> coreUI,
                   std::shared_ptr<NetworkSettingsManager> networkSettingsManager);

        // The default is required and sits between the two key parts: GetInt("a", 5, "b") reads
        // bucket key "a" with sub-key "b" and falls back to 5.
        int GetInt(const std::string& bucketKey, int defaultValue, const std::string& subKey = "") const;
        int64_t GetLong(const std::string& bucketKey, int64_t defaultValue,
                        const std::string& subKey = "") const;
        float GetFloat(const std::string& bucketKey, float defaultValue,
                       const std::string& subKey = "") const;
        bool GetBool(const std::string& bucketKey, bool defaultValue, const std::string& subKey = "") const;
        // Both trailing arguments are strings, so the order needs care: GetString("a", "b") takes
        // "b" as the default and leaves the sub-key empty.
        std::string GetString(const std::string& bucketKey, const std::string& defaultValue,
                              const std::string& subKey = "") const;
        void SetInt(const std::string& bucketKey, int value, const std::string& subKey = "");
        void SetLong(const std::string& bucketKey, int64_t value, const std::string& subKey = "");
        void SetFloat(const std::string& bucketKey, float value, const std::string& subKey = "");
        void SetBool(const std::string& bucketKey, bool value, const std::string& subKey = "");
        // As in GetString, the second string is the value and the third the sub-key; swapping them
        // still compiles.
        void SetString(const std::string& bucketKey, const std::string& value,
                       const std::string& subKey = "");
        // With no value or default to pass, the sub-key comes second here, as it does in GetList
        // and GetDictionary.
        void DeleteKey(const std::string& bucketKey, const std::string& subKey = "");
        void SaveBucketData();
        platform::Object* GetCanvas() const;
        // The SDK's information pop-up; a non-empty overrideBodyText replaces its body. The callback
        // runs once, when it has closed. Nothing without the UI service.
        void ShowPopUpInfo(std::function<void()> closedCallback = {},
                           const std::string& overrideBodyText = "");

        // Lists and dictionaries of the values above, stored whole under one storage key (encoding in
        // SaveCollections.h). Missing or unreadable entries read as empty; an unreadable one is logged
        // and left as it is in the store.
        template <class T>
        std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "") const;
        // Replaces the whole entry, so adding one element means reading the list, changing it and
        // writing it back. If the read came back empty because the entry was unreadable, that
        // write replaces the unreadable text too.
        template <class T>
        void SetList(const std::string& bucketKey, const std::vector<T>& list,
                     const std::string& subKey = "");
        // K needs an ordering for std::map. K and V both need a default constructor and support in
        // SaveCollections for encoding and decoding.
        template <class K, class V>
        std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "") const;
        template <class K, class V>
        void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                           const std::string& subKey = "");

        // The pointers are const, so a service cannot be exchanged while this object lives. The
        // service itself can still be changed through them, even from a const method. This one may
        // be null and has to be tested.
        const std::shared_ptr<SaveDataManager> m_saveDataManager;
        const std::shared_ptr<UseStatsManager> m_useStatsManager;
        const std::shared_ptr<DeviceSettingsManager> m_deviceSettingsManager;
        const std::shared_ptr<LocalPushNotification> m_localPushNotification;
        const std::shared_ptr<CoreUI> m_coreUI;
        const std::shared_ptr<NetworkSettingsManager> m_networkSettingsManager;

    private:
        // The parsed entry; nullopt when there is none (or no save manager), or it does not parse.
        std::optional<nlohmann::json> ReadCollection(const std::string& bucketKey,
                                                     const std::string& subKey) const;
        void WriteCollection(const std::string& bucketKey, const nlohmann::json& value,
                             const std::string& subKey);
        // The text in what completes a sentence after "is not", so pass a phrase such as "a list".
        void ReportUnreadable(const std::string& bucketKey, const std::string& subKey,
                              const char* what) const;
    };

    // A thin access to the audio manager; its play operations differ only in their default channel.
    // Neither looks at the switches: muting is the mixer's snapshots.
    class AudioAccess
    {
    public:
        // The facade's defaults refer to these constants too, so a changed value reaches both
        // classes.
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
        // Shared and read-only for callers. Test the pointer before use, as PopUpBase::Close does.
        std::shared_ptr<const ZendriAudio::AudioSoundList> AudioSoundList() const;
        // Getter and setter share one name and are told apart by the argument: SFXEnabled() reads
        // and SFXEnabled(false) writes. MusicEnabled works the same way.
        bool SFXEnabled() const;
        void SFXEnabled(bool value);
        bool MusicEnabled() const;
        void MusicEnabled(bool value);

        // The reference is valid as long as this access lives, because it holds a share in the
        // manager.
        ZendriAudio::AudioManager& Manager() const { return *m_audioManager; }

    private:
        const std::shared_ptr<ZendriAudio::AudioManager> m_audioManager;
    };

    // The reference is usable at once, but Audio() and Core() on it may still return null.
    static Orbalt& Instance();

    // Absent until the SDK's start-up has run.
    AudioAccess* Audio() const { return m_audioAccess.get(); }
    void InitialiseAudioOrbalt(std::shared_ptr<ZendriAudio::AudioManager> audioManager);

    // Absent until the SDK's start-up has run.
    CoreAccess* Core() const { return m_coreAccess.get(); }
    // Any service may be null (see CoreAccess).
    void InitialiseCoreOrbalt(std::shared_ptr<SaveDataManager> saveDataManager,
                              std::shared_ptr<UseStatsManager> useStatsManager,
                              std::shared_ptr<DeviceSettingsManager> deviceSettingsManager,
                              std::shared_ptr<LocalPushNotification> localPushNotification,
                              std::shared_ptr<CoreUI> coreUI,
                              std::shared_ptr<NetworkSettingsManager> networkSettingsManager);

private:
    // Assigned only in Instance(), so all callers of that method reach the same object.
    static std::unique_ptr<Orbalt> s_instance;
    // The two halves are independent: they can be set up in either order, or one without the
    // other, and the facade tests just the half a call needs.
    std::unique_ptr<AudioAccess> m_audioAccess;
    std::unique_ptr<CoreAccess> m_coreAccess;
};

// A static facade over the SDK's accesses; without a start-up it plays nothing and answers with the
// defaults.
class Zendri
{
public:
    // Default arguments belong to the function that is named in the call, and the facade passes
    // every argument on explicitly. The defaults here therefore have to be kept equal to those in
    // AudioAccess by hand.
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
    static void ShowPopUpInfo(std::function<void()> closedCallback = {},
                              const std::string& overrideBodyText = "");
    // The element type cannot be deduced from the keys, so the caller names it, as in
    // GetList<int>("scores").
    template <class T>
    static std::vector<T> GetList(const std::string& bucketKey, const std::string& subKey = "")
    {
        const Orbalt::CoreAccess* core = Orbalt::Instance().Core();
        return core ? core->GetList<T>(bucketKey, subKey) : std::vector<T>();
    }
    // T is deduced from the list. A later GetList has to name a type that can decode the same
    // elements.
    template <class T>
    static void SetList(const std::string& bucketKey, const std::vector<T>& list,
                        const std::string& subKey = "")
    {
        if (Orbalt::CoreAccess* core = Orbalt::Instance().Core())
            core->SetList(bucketKey, list, subKey);
    }
    template <class K, class V>
    static std::map<K, V> GetDictionary(const std::string& bucketKey, const std::string& subKey = "")
    {
        const Orbalt::CoreAccess* core = Orbalt::Instance().Core();
        return core ? core->GetDictionary<K, V>(bucketKey, subKey) : std::map<K, V>();
    }
    template <class K, class V>
    static void SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                              const std::string& subKey = "")
    {
        if (Orbalt::CoreAccess* core = Orbalt::Instance().Core())
            core->SetDictionary(bucketKey, dictionary, subKey);
    }
};

// Reads all or nothing: if the third of three elements fails to decode, the result is empty and
// not the two already read. A caller never gets a shortened list.
template <class T>
std::vector<T> Orbalt::CoreAccess::GetList(const std::string& bucketKey, const std::string& subKey) const
{
    std::optional<nlohmann::json> j = ReadCollection(bucketKey, subKey);
    std::vector<T> list;
    if (!j)
        return list;
    // Catches text that is valid JSON of another shape, such as a number, null or an object.
    if (!j->is_array())
    {
        ReportUnreadable(bucketKey, subKey, "a list");
        return list;
    }
    for (const nlohmann::json& element : *j)
    {
        // The value is moved into the list below, so each round starts with a fresh one.
        T value{};
        if (!SaveCollections::Decode(element, value))
        {
            ReportUnreadable(bucketKey, subKey, "a list of this type");
            return {};
        }
        list.push_back(std::move(value));
    }
    return list;
}

template <class T>
void Orbalt::CoreAccess::SetList(const std::string& bucketKey, const std::vector<T>& list,
                                 const std::string& subKey)
{
    // Starts as an array because a default json value is null. An empty list is thus stored as []
    // and reads back as an empty list, whereas null would be reported as unreadable.
    nlohmann::json j = nlohmann::json::array();
    for (const T& value : list)
        j.push_back(SaveCollections::Encode(value));
    WriteCollection(bucketKey, j, subKey);
}

// Expects an array of two-element [key, value] arrays and not a JSON object, whose names can only
// be strings; this way K can be another type. One bad pair empties the whole result, as in
// GetList.
template <class K, class V>
std::map<K, V> Orbalt::CoreAccess::GetDictionary(const std::string& bucketKey,
                                                 const std::string& subKey) const
{
    std::optional<nlohmann::json> j = ReadCollection(bucketKey, subKey);
    std::map<K, V> dictionary;
    if (!j)
        return dictionary;
    if (!j->is_array())
    {
        ReportUnreadable(bucketKey, subKey, "a dictionary");
        return dictionary;
    }
    for (const nlohmann::json& pair : *j)
    {
        K key{};
        V value{};
        // The order of the tests matters: || stops at the first failure, so pair[0] and pair[1]
        // are touched only once the pair is known to be an array of exactly two. An element such
        // as [1] or [1,2,3] is rejected by its size.
        if (!pair.is_array() || pair.size() != 2 || !SaveCollections::Decode(pair[0], key) ||
            !SaveCollections::Decode(pair[1], value))
        {
            ReportUnreadable(bucketKey, subKey, "a dictionary of these types");
            return {};
        }
        // For a repeated key the last pair wins: values 5 and then 7 under the same key leave 7.
        dictionary[std::move(key)] = std::move(value);
    }
    return dictionary;
}

template <class K, class V>
void Orbalt::CoreAccess::SetDictionary(const std::string& bucketKey, const std::map<K, V>& dictionary,
                                       const std::string& subKey)
{
    nlohmann::json j = nlohmann::json::array();
    // Pairs go out in the map's key order. array() fixes the type, because the library may take a
    // bare brace list for an object when its elements look like name and value pairs.
    for (const auto& [key, value] : dictionary)
        j.push_back(nlohmann::json::array({SaveCollections::Encode(key), SaveCollections::Encode(value)}));
    WriteCollection(bucketKey, j, subKey);
}

} // namespace ZendriCore
