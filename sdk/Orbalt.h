#pragma once

#include "platform/core/Ref.h"
#include "sdk/SaveData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform
{
class Object;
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

    static Orbalt& Instance();

    // Absent until the SDK's start-up has run.
    CoreAccess* Core() const { return m_coreAccess.get(); }
    void InitialiseCoreOrbalt(std::shared_ptr<SaveDataManager> saveDataManager,
                              std::shared_ptr<CoreUI> coreUI);

private:
    static std::unique_ptr<Orbalt> s_instance;
    std::unique_ptr<CoreAccess> m_coreAccess;
};

// A static facade over the SDK's core access; without a start-up it answers with the defaults.
class Zendri
{
public:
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
