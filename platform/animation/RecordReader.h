#pragma once

// Readers for the nested records of animation assets: a fault names where in the record it is
// ("states[2]: transitions[0]: to: expected a string").

#include "platform/data/FieldCodec.h"
#include "platform/data/LoadError.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform::animation::detail
{

// The same fault, with where in front of its problem.
[[noreturn]] void Rethrow(const LoadError& error, const std::string& where);

// Fails unless j is an object with no keys but these.
void ExpectKeys(const nlohmann::json& j, LoadContext& ctx, std::initializer_list<std::string_view> keys,
                std::string_view what);

template <class V> bool ReadOptional(const nlohmann::json& j, const char* key, V& out, LoadContext& ctx)
{
    if (!j.contains(key))
        return false;
    try
    {
        Codec<V>::Read(j[key], out, ctx);
    }
    catch (const LoadError& e)
    {
        Rethrow(e, key);
    }
    return true;
}

template <class V> void ReadRequired(const nlohmann::json& j, const char* key, V& out, LoadContext& ctx)
{
    if (!ReadOptional(j, key, out, ctx))
        ctx.Fail(std::string("missing \"") + key + "\"");
}

// Reads every element of the array j[key] (absent: none) with read(element, out).
template <class V, class F>
void ReadEach(const nlohmann::json& j, const char* key, std::vector<V>& out, LoadContext& ctx, F read)
{
    out.clear();
    if (!j.contains(key))
        return;
    const nlohmann::json& array = j[key];
    if (!array.is_array())
        ctx.Fail(std::string(key) + ": expected an array");
    for (size_t i = 0; i < array.size(); ++i)
    {
        V element{};
        try
        {
            read(array[i], element);
        }
        catch (const LoadError& e)
        {
            Rethrow(e, std::string(key) + "[" + std::to_string(i) + "]");
        }
        out.push_back(std::move(element));
    }
}

} // namespace platform::animation::detail
