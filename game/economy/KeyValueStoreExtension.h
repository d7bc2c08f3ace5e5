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

    // Every read below leaves the stored value as it is (a newer version may have written it) and
    // logs once per key what it used instead of a value it could not take.

    static void SetLong(platform::KeyValueStore& store, const std::string& key, int64_t value);
    // Absent or empty text, or a value of another kind, gives defaultValue; text that is not a
    // decimal, or one past the 64-bit range, gives 0.
    static int64_t GetLong(const platform::KeyValueStore& store, const std::string& key,
                           int64_t defaultValue);
    // GetLong brought into [minValue, maxValue].
    static int64_t GetLongInRange(const platform::KeyValueStore& store, const std::string& key,
                                  int64_t defaultValue, int64_t minValue, int64_t maxValue);
    static void SetBool(platform::KeyValueStore& store, const std::string& key, bool value);
    // True exactly when the stored integer is 1; a real or text gives defaultValue.
    static bool GetBool(const platform::KeyValueStore& store, const std::string& key, bool defaultValue);
    // The integer under key brought into [minValue, maxValue]: absent, a real or text gives
    // defaultValue, a number outside the range its nearest end.
    static int GetIntInRange(const platform::KeyValueStore& store, const std::string& key, int defaultValue,
                             int minValue, int maxValue);

    // The same on the running engine's store.
    static void SetLong(const std::string& key, int64_t value);
    static int64_t GetLong(const std::string& key, int64_t defaultValue);
    static int64_t GetLongInRange(const std::string& key, int64_t defaultValue, int64_t minValue,
                                  int64_t maxValue);
    static void SetBool(const std::string& key, bool value);
    static bool GetBool(const std::string& key, bool defaultValue);
    static int GetIntInRange(const std::string& key, int defaultValue, int minValue, int maxValue);

    // Decimal text with surrounding white space and one leading sign allowed; 0 when it does not
    // parse or is past the 64-bit range (parsed tells which).
    static int64_t ParseLong(std::string_view text);
    enum class Parsed
    {
        NUMBER,
        NOT_A_NUMBER,
        OUT_OF_RANGE
    };
    static int64_t ParseLong(std::string_view text, Parsed& parsed);
};

} // namespace ZendriGameplay
