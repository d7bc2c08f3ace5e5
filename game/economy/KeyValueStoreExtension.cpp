#include "game/economy/KeyValueStoreExtension.h"

#include "platform/core/Engine.h"
#include "platform/store/KeyValueStore.h"

#include <charconv>

namespace ZendriGameplay
{

namespace
{
bool IsWhiteSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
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
    return text.empty() ? defaultValue : ParseLong(text);
}

void KeyValueStoreExtension::SetBool(platform::KeyValueStore& store, const std::string& key, bool value)
{
    store.SetInt(key, value ? 1 : 0);
}

bool KeyValueStoreExtension::GetBool(const platform::KeyValueStore& store, const std::string& key,
                                     bool defaultValue)
{
    return store.GetInt(key, defaultValue ? 1 : 0) == 1;
}

void KeyValueStoreExtension::SetLong(const std::string& key, int64_t value)
{
    SetLong(platform::Engine::Current().Store(), key, value);
}

int64_t KeyValueStoreExtension::GetLong(const std::string& key, int64_t defaultValue)
{
    return GetLong(platform::Engine::Current().Store(), key, defaultValue);
}

void KeyValueStoreExtension::SetBool(const std::string& key, bool value)
{
    SetBool(platform::Engine::Current().Store(), key, value);
}

bool KeyValueStoreExtension::GetBool(const std::string& key, bool defaultValue)
{
    return GetBool(platform::Engine::Current().Store(), key, defaultValue);
}

int64_t KeyValueStoreExtension::ParseLong(std::string_view text)
{
    while (!text.empty() && IsWhiteSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsWhiteSpace(text.back()))
        text.remove_suffix(1);
    // from_chars takes a '-' but not a '+'; after a '+' only digits may follow.
    if (!text.empty() && text.front() == '+')
    {
        text.remove_prefix(1);
        if (text.empty() || text.front() < '0' || text.front() > '9')
            return 0;
    }
    int64_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return 0;
    return value;
}

} // namespace ZendriGameplay
