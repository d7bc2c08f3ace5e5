/*
 * Reads and writes typed values in a key-value store, under names built from the bucket that
 * declares the key. The getters and setters first pass through StoredKey, which asks BucketOf for
 * the declaring bucket; without one, a setter logs the refusal and returns false. The bucket list
 * is fixed at construction, and the store is held by reference, so it must outlive the manager.
 * SaveDataInterface brings the bucket list in from data.
 */
#include "sdk/SaveData.h"

#include "platform/core/Log.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>

namespace platform
{
template <> struct Codec<ZendriCore::SaveBucket>
{
    static void Read(const nlohmann::json& j, ZendriCore::SaveBucket& out, LoadContext& ctx)
    {
        // Exactly these two keys are accepted, so a misspelt or extra key is reported instead of
        // being ignored.
        if (!j.is_object() || !j.contains("m_name") || !j.contains("m_keys") || j.size() != 2)
            ctx.Fail("a save bucket is {\"m_name\": ..., \"m_keys\": [...]}");
        Codec<std::string>::Read(j["m_name"], out.m_name, ctx);
        Codec<std::vector<std::string>>::Read(j["m_keys"], out.m_keys, ctx);
    }
};
} // namespace platform

namespace ZendriCore
{

void SaveDataInterface::Register(platform::TypeRegistry& registry)
{
    registry.Component<SaveDataInterface>("ZendriCore.SaveDataInterface")
        .Field("m_buckets", &SaveDataInterface::m_buckets);
}

SaveDataManager::SaveDataManager(platform::KeyValueStore& store, std::vector<SaveBucket> buckets)
    : m_store(store), m_buckets(std::move(buckets))
{
}

// When two buckets list the same key, the earlier one in m_buckets wins, so reordering the buckets
// can change where a value is stored.
const SaveBucket* SaveDataManager::BucketOf(const std::string& bucketKey) const
{
    for (const SaveBucket& b : m_buckets)
        if (std::find(b.m_keys.begin(), b.m_keys.end(), bucketKey) != b.m_keys.end())
            return &b;
    return nullptr;
}

std::optional<std::string> SaveDataManager::StoredKey(const std::string& bucketKey,
                                                      const std::string& subKey) const
{
    const SaveBucket* bucket = BucketOf(bucketKey);
    if (!bucket)
        return std::nullopt;
    // Bucket "Audio" with key "Volume" and sub-key "1" gives "Audio/Volume1". Just the key has to
    // be declared; the sub-key is free text. Changing this format would orphan values already
    // saved.
    return bucket->m_name + "/" + bucketKey + subKey;
}

std::optional<int> SaveDataManager::GetInt(const std::string& bucketKey, const std::string& subKey) const
{
    // A real or text under an integer key reads as absent, so the caller's default applies.
    auto read = [this](const std::string& stored) -> std::optional<int>
    {
        using Found = platform::KeyValueStore::IntegerRead::Found;
        // The stored type is checked first, so that a real or text is logged and reported as
        // absent instead of being read as an integer.
        const platform::KeyValueStore::IntegerRead r = m_store.ReadInteger(stored);
        if (r.m_found == Found::NOT_AN_INTEGER)
            m_store.LogOnce(stored, "save: \"" + stored +
                                        "\" is a real or text where an integer belongs; using the default");
        if (r.m_found != Found::INTEGER)
            return std::nullopt;
        return m_store.GetInt(stored);
    };
    auto key = StoredKey(bucketKey, subKey);
    // The bucketed entry wins once it exists: if it holds no integer, the result is absent and the
    // bare key is not tried.
    if (key && m_store.HasKey(*key))
        return read(*key);
    // Values written before the buckets existed sit under the bare key.
    if (m_store.HasKey(bucketKey))
        return read(bucketKey);
    return std::nullopt;
}

// Parses the decimal text that SetLong writes. A missing entry is absent, but text that is there
// and does not parse gives 0, so the caller's default does not apply to it.
std::optional<int64_t> SaveDataManager::GetLong(const std::string& bucketKey, const std::string& subKey) const
{
    auto text = GetString(bucketKey, subKey);
    if (!text)
        return std::nullopt;
    int64_t value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be one number in range: "12x" stops the parse at the x and gives 0, as
    // does an empty text or one too large for 64 bits.
    if (ec != std::errc() || end != text->data() + text->size())
        return 0;
    return value;
}

// Unlike GetInt, this neither falls back to the bare key nor checks the stored type first.
std::optional<float> SaveDataManager::GetFloat(const std::string& bucketKey, const std::string& subKey) const
{
    auto key = StoredKey(bucketKey, subKey);
    if (!key || !m_store.HasKey(*key))
        return std::nullopt;
    return m_store.GetFloat(*key);
}

std::optional<std::string> SaveDataManager::GetString(const std::string& bucketKey,
                                                      const std::string& subKey) const
{
    auto key = StoredKey(bucketKey, subKey);
    if (!key || !m_store.HasKey(*key))
        return std::nullopt;
    return m_store.GetString(*key);
}

namespace
{
// Returns false in every case, so a setter can log and report failure in one return statement.
bool Refuse(const std::string& bucketKey)
{
    platform::Log::Line("save data: no bucket declares \"" + bucketKey + "\"; value not written");
    return false;
}
} // namespace

bool SaveDataManager::SetInt(const std::string& bucketKey, const std::string& subKey, int value)
{
    auto key = StoredKey(bucketKey, subKey);
    if (!key)
        return Refuse(bucketKey);
    m_store.SetInt(*key, value);
    return true;
}

bool SaveDataManager::SetLong(const std::string& bucketKey, const std::string& subKey, int64_t value)
{
    // Stored as text, so the value must be read back with GetLong or GetString, not GetInt.
    return SetString(bucketKey, subKey, std::to_string(value));
}

bool SaveDataManager::SetFloat(const std::string& bucketKey, const std::string& subKey, float value)
{
    auto key = StoredKey(bucketKey, subKey);
    if (!key)
        return Refuse(bucketKey);
    m_store.SetFloat(*key, value);
    return true;
}

bool SaveDataManager::SetString(const std::string& bucketKey, const std::string& subKey,
                                const std::string& value)
{
    auto key = StoredKey(bucketKey, subKey);
    if (!key)
        return Refuse(bucketKey);
    m_store.SetString(*key, value);
    return true;
}

void SaveDataManager::DeleteKey(const std::string& bucketKey, const std::string& subKey)
{
    // An undeclared key is ignored without a log line. An integer under the bare key stays, and
    // GetInt finds it again once the bucketed entry is gone.
    if (auto key = StoredKey(bucketKey, subKey))
        m_store.DeleteKey(*key);
}

void SaveDataManager::Save()
{
    m_store.Save();
}

} // namespace ZendriCore
