/*
 * Picks the reading code from a field's type at compile time. TypeBuilder::Field uses the same
 * Read in two ways: into a scratch value to validate, and into the real member to apply. Vectors
 * and arrays hand each element to the Codec of the element type, so nested types need no code of
 * their own. References to objects and components ask ctx.Validating(), because validation works
 * on descriptions and only the apply pass reaches for live objects. The readers go on without a
 * return after ctx.Fail, so they count on that call not coming back.
 */
#pragma once

// Readers from JSON values to field types. Each reader checks the value's type and fails with a clear
// problem; the context adds file, object path and field.

#include "platform/data/Binding.h"
#include "platform/data/DataLoader.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace platform
{

template <> struct Codec<bool>
{
    static void Read(const nlohmann::json& j, bool& out, LoadContext& ctx)
    {
        if (!j.is_boolean())
            ctx.Fail("expected true or false");
        out = j.get<bool>();
    }
};

// std::is_integral_v also holds for bool, which has its own reader above. The range is checked
// before the cast, so a value that does not fit fails instead of wrapping: 300 for a uint8_t is
// reported, not stored as 44.
template <class I> struct Codec<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>>
{
    static void Read(const nlohmann::json& j, I& out, LoadContext& ctx)
    {
        // A number written as 1.0 is a float to the JSON library and is refused here, although its
        // value is whole.
        if (!j.is_number_integer())
            ctx.Fail("expected an integer");
        // Unsigned values are kept apart because one above the int64_t maximum would turn negative
        // if read as int64_t.
        if (j.is_number_unsigned())
        {
            auto v = j.get<uint64_t>();
            if (v > static_cast<uint64_t>(std::numeric_limits<I>::max()))
                ctx.Fail("integer out of range");
            out = static_cast<I>(v);
            return;
        }
        auto v = j.get<int64_t>();
        // The minimum is 0 for unsigned types, so -1 fails for them, and -128 for int8_t, so -129
        // fails. The maximum is compared as uint64_t because that of uint64_t does not fit in
        // int64_t; v > 0 keeps negative values out of that comparison, where they would look huge.
        if (v < static_cast<int64_t>(std::numeric_limits<I>::min()) ||
            (v > 0 && static_cast<uint64_t>(v) > static_cast<uint64_t>(std::numeric_limits<I>::max())))
            ctx.Fail("integer out of range");
        out = static_cast<I>(v);
    }
};

template <class F> struct Codec<F, std::enable_if_t<std::is_floating_point_v<F>>>
{
    static void Read(const nlohmann::json& j, F& out, LoadContext& ctx)
    {
        if (!j.is_number())
            ctx.Fail("expected a number");
        out = j.get<F>();
    }
};

template <> struct Codec<std::string>
{
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& ctx)
    {
        if (!j.is_string())
            ctx.Fail("expected a string");
        out = j.get<std::string>();
    }
};

namespace detail
{
// Writes N floats in a row from out, so the vector readers pass the address of x and rely on the
// components lying next to each other.
template <int N> void ReadFloats(const nlohmann::json& j, float* out, LoadContext& ctx)
{
    if (!j.is_array() || j.size() != N)
        ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i)
    {
        if (!j[i].is_number())
            ctx.Fail("expected an array of " + std::to_string(N) + " numbers");
        out[i] = j[i].get<float>();
    }
}
bool ParseHexColour(const std::string& text, glm::vec4& out);
// Reads a binding's argument of every kind but OBJECT, whose reference the caller resolves itself;
// returns false for OBJECT.
bool ReadPlainArgument(const nlohmann::json& value, Argument& arg, const std::string& operation,
                       LoadContext& ctx);
glm::quat EulerDegrees(const glm::vec3& degrees);
} // namespace detail

template <> struct Codec<glm::vec2>
{
    static void Read(const nlohmann::json& j, glm::vec2& out, LoadContext& ctx)
    {
        detail::ReadFloats<2>(j, &out.x, ctx);
    }
};
template <> struct Codec<glm::vec3>
{
    static void Read(const nlohmann::json& j, glm::vec3& out, LoadContext& ctx)
    {
        detail::ReadFloats<3>(j, &out.x, ctx);
    }
};
// Colours: [r, g, b, a] in 0..1 or "#RRGGBB" / "#RRGGBBAA".
template <> struct Codec<glm::vec4>
{
    static void Read(const nlohmann::json& j, glm::vec4& out, LoadContext& ctx)
    {
        if (j.is_string())
        {
            if (!detail::ParseHexColour(j.get<std::string>(), out))
                ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
            return;
        }
        detail::ReadFloats<4>(j, &out.x, ctx);
    }
};
// Rotations: [x, y, z] Euler angles in degrees, or a quaternion {"x", "y", "z", "w"}.
template <> struct Codec<glm::quat>
{
    static void Read(const nlohmann::json& j, glm::quat& out, LoadContext& ctx)
    {
        if (j.is_object())
        {
            for (const char* k : {"x", "y", "z", "w"})
                if (!j.contains(k) || !j[k].is_number())
                    ctx.Fail("expected a quaternion {\"x\", \"y\", \"z\", \"w\"}");
            // The glm constructor takes w first, unlike the order of the keys. Normalising lets
            // the data give another length: x, y, z of 0 with w of 2 becomes w of 1.
            out = glm::normalize(glm::quat(j["w"].get<float>(), j["x"].get<float>(), j["y"].get<float>(),
                                           j["z"].get<float>()));
            return;
        }
        glm::vec3 e;
        detail::ReadFloats<3>(j, &e.x, ctx);
        out = detail::EulerDegrees(e);
    }
};

// Enumerations: the value's name as registered, or its number.
template <class E> struct Codec<E, std::enable_if_t<std::is_enum_v<E>>>
{
    static void Read(const nlohmann::json& j, E& out, LoadContext& ctx)
    {
        // Null when E was never registered with TypeRegistry::Enum; a string then falls through to
        // the integer check and fails there, as there are no names to match.
        const auto* names = ctx.Types().FindEnum(typeid(E));
        if (j.is_string() && names)
        {
            for (const auto& [name, value] : *names)
                if (name == j.get<std::string>())
                {
                    out = static_cast<E>(value);
                    return;
                }
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        if (!j.is_number_integer())
            ctx.Fail(names ? "expected one of the names of this enumeration" : "expected an integer");
        out = static_cast<E>(j.get<int>());
    }
};

template <class V> struct Codec<std::vector<V>>
{
    static void Read(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx);
};
template <class V, size_t N> struct Codec<std::array<V, N>>
{
    static void Read(const nlohmann::json& j, std::array<V, N>& out, LoadContext& ctx);
};

template <> struct Codec<Ref<Object>>
{
    static void Read(const nlohmann::json& j, Ref<Object>& out, LoadContext& ctx)
    {
        if (j.is_null())
        {
            out.Reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail("expected an object path or null");
        const ObjectDesc& target = ctx.ResolvePath(j.get<std::string>());
        if (!ctx.Validating())
            out = Ref<Object>(ctx.ObjectFor(target));
    }
};

template <class T> struct Codec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>>
{
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& ctx)
    {
        if (j.is_null())
        {
            out.Reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail("expected an object path or null");
        const ObjectDesc& target = ctx.ResolvePath(j.get<std::string>());
        if (ctx.Validating())
        {
            // A description keeps position, rotation and scale in its own members, not in
            // m_components, so a Transform counts as present without a search. Is<T> tests by
            // dynamic_cast, so a component derived from T satisfies the field.
            bool has = std::is_same_v<T, Transform>;
            for (const ComponentDesc& c : target.m_components)
                has = has || c.m_type->template Is<T>();
            if (!has)
                ctx.Fail("object \"" + j.get<std::string>() +
                         "\" has no component of the type this field needs");
            return;
        }
        out = Ref<T>(ctx.ObjectFor(target)->template GetComponent<T>());
    }
};

template <> struct Codec<TemplateRef>
{
    static void Read(const nlohmann::json& j, TemplateRef& out, LoadContext& ctx);
};

template <class T> struct Codec<std::shared_ptr<const T>, std::enable_if_t<std::is_base_of_v<Asset, T>>>
{
    static void Read(const nlohmann::json& j, std::shared_ptr<const T>& out, LoadContext& ctx)
    {
        if (j.is_null())
        {
            out.reset();
            return;
        }
        if (!j.is_string())
            ctx.Fail("expected an asset path or null");
        // Assets are loaded in validation too, so one that fails is reported then. A LoadError
        // from the asset becomes a failure of this field with the asset's own message kept inside.
        try
        {
            out = ctx.Loader().template LoadAsset<T>(j.get<std::string>());
        }
        catch (const LoadError& e)
        {
            ctx.Fail(std::string("asset does not load: ") + e.what());
        }
        if (!out)
            ctx.Fail("asset \"" + j.get<std::string>() + "\" is not of the type this field needs");
    }
};

template <> struct Codec<Binding>
{
    static void Read(const nlohmann::json& j, Binding& out, LoadContext& ctx);
};

template <class V>
void Codec<std::vector<V>>::Read(const nlohmann::json& j, std::vector<V>& out, LoadContext& ctx)
{
    if (!j.is_array())
        ctx.Fail("expected an array");
    // The old contents go, so a field's default entries are replaced, not added to; an empty array
    // leaves an empty vector.
    out.clear();
    out.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i)
    {
        // Reads into a local and moves it in, because an element of std::vector<bool> is a proxy
        // that cannot bind to the bool& its reader takes.
        V element{};
        Codec<V>::Read(j[i], element, ctx);
        out[i] = std::move(element);
    }
}

template <class V, size_t N>
void Codec<std::array<V, N>>::Read(const nlohmann::json& j, std::array<V, N>& out, LoadContext& ctx)
{
    if (!j.is_array() || j.size() != N)
        ctx.Fail("expected an array of " + std::to_string(N) + " values");
    for (size_t i = 0; i < N; ++i)
        Codec<V>::Read(j[i], out[i], ctx);
}

} // namespace platform
