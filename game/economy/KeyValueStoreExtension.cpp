/*
 * Converts between the store's plain values and the 64-bit integers, booleans and bounded integers
 * the game saves. The overloads without a store pass the running engine's store to those that take
 * one, which do the work. Long reads go through text and ParseLong, while boolean and int reads go
 * through the store's integer read. A value that cannot be taken as it stands is replaced for the
 * caller and logged, and no read writes to the store.
 */
#include "game/economy/KeyValueStoreExtension.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace ZendriGameplay
{

namespace
{
// Besides the space this takes the codes 9 to 13, from tab to carriage return.
bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

void LogUsed(const platform::KeyValueStore& store, const std::string& key, const std::string& what,
             int64_t used)
{
    store.LogOnce(key, "save: \"" + key + "\" " + what + "; using " + std::to_string(used));
}
} // namespace

void KeyValueStoreExtension::SetLong(platform::KeyValueStore& store, const std::string& key, int64_t value)
{
    store.SetString(key, std::to_string(value));
}

int64_t KeyValueStoreExtension::GetLong(const platform::KeyValueStore& store, const std::string& key,
                                        int64_t defaultValue)
{
    std::string text = store.GetString(key, "");
    if (text.empty())
    {
        // Empty text alone does not tell a missing key from a value of another kind. The integer
        // read does, so a key with nothing under it is not logged.
        if (store.ReadInteger(key).m_found != platform::KeyValueStore::IntegerRead::Found::NOTHING)
            LogUsed(store, key, "is not decimal text", defaultValue);
        return defaultValue;
    }
    // Failed parsing yields 0 rather than defaultValue; parsed only picks the message to log.
    Parsed parsed = Parsed::NUMBER;
    const int64_t value = ParseLong(text, parsed);
    if (parsed == Parsed::NOT_A_NUMBER)
        LogUsed(store, key, "is not a number", value);
    else if (parsed == Parsed::OUT_OF_RANGE)
        LogUsed(store, key, "is past the 64-bit range", value);
    return value;
}

int64_t KeyValueStoreExtension::GetLongInRange(const platform::KeyValueStore& store, const std::string& key,
                                               int64_t defaultValue, int64_t minValue, int64_t maxValue)
{
    const int64_t read = GetLong(store, key, defaultValue);
    // The default is clamped too: with default 0 and range 1..5 an absent key gives 1. minValue
    // must not exceed maxValue.
    const int64_t value = std::clamp(read, minValue, maxValue);
    if (value != read)
        LogUsed(store, key,
                std::to_string(read) + " is outside " + std::to_string(minValue) + ".." +
                    std::to_string(maxValue),
                value);
    return value;
}

void KeyValueStoreExtension::SetBool(platform::KeyValueStore& store, const std::string& key, bool value)
{
    store.SetInt(key, value ? 1 : 0);
}

bool KeyValueStoreExtension::GetBool(const platform::KeyValueStore& store, const std::string& key,
                                     bool defaultValue)
{
    // The full int range keeps other numbers from being clamped onto 1: a stored 2 stays 2 and
    // reads as false.
    return GetIntInRange(store, key, defaultValue ? 1 : 0, std::numeric_limits<int>::min(),
                         std::numeric_limits<int>::max()) == 1;
}

int KeyValueStoreExtension::GetIntInRange(const platform::KeyValueStore& store, const std::string& key,
                                          int defaultValue, int minValue, int maxValue)
{
    using Found = platform::KeyValueStore::IntegerRead::Found;
    const platform::KeyValueStore::IntegerRead read = store.ReadInteger(key);
    // Unlike in GetLongInRange, the default is returned unclamped, even when it lies outside the
    // range.
    if (read.m_found == Found::NOTHING)
        return defaultValue;
    if (read.m_found == Found::NOT_AN_INTEGER)
    {
        LogUsed(store, key, "is a real or text where an integer belongs", defaultValue);
        return defaultValue;
    }
    // Clamping in 64 bits comes before the cast to int, so the cast cannot change the number: 70
    // in 0..50 gives 50.
    const int64_t value = std::clamp<int64_t>(read.m_value, minValue, maxValue);
    if (value != read.m_value)
        LogUsed(store, key,
                std::to_string(read.m_value) + " is outside " + std::to_string(minValue) + ".." +
                    std::to_string(maxValue),
                value);
    return static_cast<int>(value);
}

void KeyValueStoreExtension::SetLong(const std::string& key, int64_t value)
{
    SetLong(platform::Engine::Current().Store(), key, value);
}

int64_t KeyValueStoreExtension::GetLong(const std::string& key, int64_t defaultValue)
{
    return GetLong(platform::Engine::Current().Store(), key, defaultValue);
}

int64_t KeyValueStoreExtension::GetLongInRange(const std::string& key, int64_t defaultValue, int64_t minValue,
                                               int64_t maxValue)
{
    return GetLongInRange(platform::Engine::Current().Store(), key, defaultValue, minValue, maxValue);
}

void KeyValueStoreExtension::SetBool(const std::string& key, bool value)
{
    SetBool(platform::Engine::Current().Store(), key, value);
}

bool KeyValueStoreExtension::GetBool(const std::string& key, bool defaultValue)
{
    return GetBool(platform::Engine::Current().Store(), key, defaultValue);
}

int KeyValueStoreExtension::GetIntInRange(const std::string& key, int defaultValue, int minValue,
                                          int maxValue)
{
    return GetIntInRange(platform::Engine::Current().Store(), key, defaultValue, minValue, maxValue);
}

int64_t KeyValueStoreExtension::ParseLong(std::string_view text)
{
    Parsed parsed = Parsed::NUMBER;
    return ParseLong(text, parsed);
}

int64_t KeyValueStoreExtension::ParseLong(std::string_view text, Parsed& parsed)
{
    // Stays in force for every early return below that does not set another result.
    parsed = Parsed::NOT_A_NUMBER;
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but not a '+'; after a '+' only digits may follow.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        // Without this check "+-5" would lose its plus and parse as -5.
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return 0;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12a" ends early and is rejected.
    // This comes before the range check, so an overlong number with trailing letters counts as not
    // a number.
    if (end != text.data() + text.size())
        return 0;
    if (error == std::errc::result_out_of_range)
    {
        parsed = Parsed::OUT_OF_RANGE;
        return 0;
    }
    // Catches empty text, where the end check passes because start and end coincide.
    if (error != std::errc{})
        return 0;
    parsed = Parsed::NUMBER;
    return value;
}

} // namespace ZendriGameplay
