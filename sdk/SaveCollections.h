#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

namespace ZendriCore::SaveCollections
{

// Lists and dictionaries are stored whole, as one text value under their storage key, in JSON:
//   a list              [v0, v1, ...]
//   a dictionary        [[k0, v0], [k1, v1], ...]   (pairs in key order, so any key type fits)
// with each element as a JSON value of its type: 32- and 64-bit integers as integers (exact: the
// reader keeps all 64 bits), floats as numbers, bools as true/false, strings as strings. An element
// of another JSON type, or an integer outside its type's range, makes the whole entry unreadable.

template <class T>
constexpr bool IS_STORABLE =
    std::is_same_v<T, int> || std::is_same_v<T, int64_t> || std::is_same_v<T, float> ||
    std::is_same_v<T, bool> || std::is_same_v<T, std::string>;

template <class T> nlohmann::json Encode(const T& value)
{
    static_assert(IS_STORABLE<T>, "save buckets hold int, int64_t, float, bool and string values");
    return nlohmann::json(value);
}

template <class T> bool Decode(const nlohmann::json& j, T& out)
{
    static_assert(IS_STORABLE<T>, "save buckets hold int, int64_t, float, bool and string values");
    if constexpr (std::is_same_v<T, bool>)
    {
        if (!j.is_boolean())
            return false;
        out = j.get<bool>();
    }
    else if constexpr (std::is_same_v<T, std::string>)
    {
        if (!j.is_string())
            return false;
        out = j.get<std::string>();
    }
    else if constexpr (std::is_same_v<T, float>)
    {
        if (!j.is_number())
            return false;
        out = j.get<float>();
    }
    else
    {
        if (j.is_number_unsigned())
        {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(std::numeric_limits<T>::max()))
                return false;
            out = static_cast<T>(u);
            return true;
        }
        if (!j.is_number_integer())
            return false;
        const int64_t v = j.get<int64_t>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
            return false;
        out = static_cast<T>(v);
    }
    return true;
}

} // namespace ZendriCore::SaveCollections
