#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform
{
class KeyValueStore;
}

namespace ZendriGameplay
{

// 64-bit integers and booleans on a store that holds only 32-bit integers, floats and strings:
// a 64-bit value is kept as its decimal text, a boolean as the integer 1 or 0.
class KeyValueStoreExtension
{
public:
    KeyValueStoreExtension() = delete;

    static void SetLong(platform::KeyValueStore& store, const std::string& key, int64_t value);
    // Absent or empty text gives defaultValue; text that is not a 64-bit decimal gives 0.
    static int64_t GetLong(const platform::KeyValueStore& store, const std::string& key,
                           int64_t defaultValue);
    static void SetBool(platform::KeyValueStore& store, const std::string& key, bool value);
    // True exactly when the stored integer is 1.
    static bool GetBool(const platform::KeyValueStore& store, const std::string& key, bool defaultValue);

    // The same on the running engine's store.
    static void SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue);

    // Decimal text with surrounding white space and one leading sign allowed; 0 when it does not parse.
    static int64_t ParseLong(std::string_view text);
};

} // namespace ZendriGameplay
