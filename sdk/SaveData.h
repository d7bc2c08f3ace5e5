#pragma once

#include "platform/core/Component.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class KeyValueStore;
class TypeRegistry;
} // namespace platform

namespace ZendriCore
{

// A named group of stored keys. A key belongs to the bucket that declares it.
struct SaveBucket
{
    std::string m_name;
    std::vector<std::string> m_keys;
};

// The scene component through which the project lists its save buckets.
class SaveDataInterface : public platform::Component
{
public:
    std::vector<SaveBucket> m_buckets;

    static void Register(platform::TypeRegistry& registry);
};

// Typed values in save buckets, kept in the persistent key-value store under the bucket's name, so
// bucket values never collide with the game's own keys. Writes are committed as they happen.
class SaveDataManager
{
public:
    SaveDataManager(platform::KeyValueStore& store, std::vector<SaveBucket> buckets);

    // The bucket declaring bucketKey; nullptr when none does.
    const SaveBucket* BucketOf(const std::string& bucketKey) const;
    std::optional<int> GetInt(const std::string& bucketKey, const std::string& subKey) const;
    std::optional<int64_t> GetLong(const std::string& bucketKey, const std::string& subKey) const;
    std::optional<float> GetFloat(const std::string& bucketKey, const std::string& subKey) const;
    std::optional<std::string> GetString(const std::string& bucketKey, const std::string& subKey) const;
    // False (and nothing written) when no bucket declares the key.
    bool SetInt(const std::string& bucketKey, const std::string& subKey, int value);
    bool SetLong(const std::string& bucketKey, const std::string& subKey, int64_t value);
    bool SetFloat(const std::string& bucketKey, const std::string& subKey, float value);
    bool SetString(const std::string& bucketKey, const std::string& subKey, const std::string& value);
    void DeleteKey(const std::string& bucketKey, const std::string& subKey);
    void Save();
    platform::KeyValueStore& Store() const { return m_store; }

private:
    std::optional<std::string> StoredKey(const std::string& bucketKey, const std::string& subKey) const;

    platform::KeyValueStore& m_store;
    std::vector<SaveBucket> m_buckets;
};

} // namespace ZendriCore
