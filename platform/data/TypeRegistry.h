#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflected.h"

#include <functional>
#include <initializer_list>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform
{

class LoadContext;

struct FieldInfo
{
    std::string m_name;
    std::function<void(const nlohmann::json&, LoadContext&)> m_validate;
    std::function<void(Reflected&, const nlohmann::json&, LoadContext&)> m_apply;
};

// The argument a binding passes to a bound operation.
struct Argument
{
    enum class Kind
    {
        NONE,
        INT,
        FLOAT,
        BOOL,
        STRING,
        OBJECT
    };
    Kind m_kind = Kind::NONE;
    int m_int = 0;
    float m_float = 0.0f;
    bool m_bool = false;
    std::string m_string;
    Ref<Object> m_object;
};

struct OperationInfo
{
    std::string m_name;
    Argument::Kind m_kind = Argument::Kind::NONE;
    std::function<void(Component&, const Argument&)> m_invoke;
};

// What the engine knows of one component or asset type: its name in data, how to make one, its
// fields and its bindable operations.
class TypeInfo
{
public:
    const std::string& Name() const { return m_name; }
    bool IsAsset() const { return m_isAsset; }
    std::unique_ptr<Component> Create() const { return m_createComponent(); }
    std::unique_ptr<Asset> CreateAsset() const { return m_createAsset(); }
    const FieldInfo* FindField(std::string_view name) const;
    const OperationInfo* FindOperation(std::string_view name) const;
    const std::vector<FieldInfo>& Fields() const { return m_fields; }
    // The first component of this type (or a type derived from it) on the object.
    Component* FindOn(const Object& object) const { return m_findOn(object); }
    // Whether an instance of this type is also a T (T may be a base of it).
    template <class T> bool Is() const { return dynamic_cast<const T*>(Prototype()) != nullptr; }
    bool Is(const TypeInfo& other) const { return other.m_isInstance(*Prototype()); }

private:
    template <class T> friend class TypeBuilder;
    friend class TypeRegistry;
    const Reflected* Prototype() const;

    std::string m_name;
    bool m_isAsset = false;
    std::type_index m_type = typeid(void);
    std::function<std::unique_ptr<Component>()> m_createComponent;
    std::function<std::unique_ptr<Asset>()> m_createAsset;
    std::function<Component*(const Object&)> m_findOn;
    std::function<bool(const Reflected&)> m_isInstance;
    std::vector<FieldInfo> m_fields;
    std::vector<OperationInfo> m_operations;
    mutable std::unique_ptr<Reflected> m_prototype;
};

// Refuses a number outside a field's range (TypeBuilder::Range).
[[noreturn]] void RangeFailure(double min, double max, const LoadContext& ctx);

// Reads one JSON value into a field of type V; specialised per type in FieldCodec.h.
template <class V, class Enable = void> struct Codec;

template <class T> class TypeBuilder
{
public:
    explicit TypeBuilder(TypeInfo& info) : m_info(info) {}

    template <class V, class Owner> TypeBuilder& Field(std::string name, V Owner::*member)
    {
        static_assert(std::is_base_of_v<Owner, T>);
        FieldInfo f;
        f.m_name = std::move(name);
        f.m_validate = [](const nlohmann::json& j, LoadContext& ctx)
        {
            V scratch{};
            Codec<V>::Read(j, scratch, ctx);
        };
        f.m_apply = [member](Reflected& self, const nlohmann::json& j, LoadContext& ctx)
        { Codec<V>::Read(j, dynamic_cast<T&>(self).*member, ctx); };
        m_info.m_fields.push_back(std::move(f));
        return *this;
    }
    // Limits the numbers of the field added last (each number of a list or vector): a value below
    // min or above max is refused at load, naming the field.
    TypeBuilder& Range(double min, double max = std::numeric_limits<double>::infinity())
    {
        FieldInfo& f = m_info.m_fields.back();
        f.m_validate = [read = std::move(f.m_validate), min, max](const nlohmann::json& j, LoadContext& ctx)
        {
            read(j, ctx);
            for (const nlohmann::json& value : j.is_array() ? j : nlohmann::json::array({j}))
                if (value.is_number() && !(value.get<double>() >= min && value.get<double>() <= max))
                    RangeFailure(min, max, ctx);
        };
        return *this;
    }
    // The fields and operations every type derived from B has in data: a base type declares them
    // once in a public `template <class T> static void AddFields(TypeBuilder<T>&)`.
    template <class B> TypeBuilder& Base()
    {
        static_assert(std::is_base_of_v<B, T>);
        B::AddFields(*this);
        return *this;
    }

    TypeBuilder& Operation(std::string name, void (T::*fn)())
    {
        return Add(std::move(name), Argument::Kind::NONE, [fn](T& t, const Argument&) { (t.*fn)(); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(int))
    {
        return Add(std::move(name), Argument::Kind::INT, [fn](T& t, const Argument& a) { (t.*fn)(a.m_int); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(float))
    {
        return Add(std::move(name), Argument::Kind::FLOAT,
                   [fn](T& t, const Argument& a) { (t.*fn)(a.m_float); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(bool))
    {
        return Add(std::move(name), Argument::Kind::BOOL,
                   [fn](T& t, const Argument& a) { (t.*fn)(a.m_bool); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(const std::string&))
    {
        return Add(std::move(name), Argument::Kind::STRING,
                   [fn](T& t, const Argument& a) { (t.*fn)(a.m_string); });
    }
    TypeBuilder& Operation(std::string name, void (T::*fn)(Object*))
    {
        return Add(std::move(name), Argument::Kind::OBJECT,
                   [fn](T& t, const Argument& a) { (t.*fn)(a.m_object.Get()); });
    }

private:
    template <class F> TypeBuilder& Add(std::string name, Argument::Kind kind, F call)
    {
        OperationInfo op;
        op.m_name = std::move(name);
        op.m_kind = kind;
        op.m_invoke = [call](Component& c, const Argument& a)
        {
            if (T* t = dynamic_cast<T*>(&c))
                call(*t, a);
        };
        m_info.m_operations.push_back(std::move(op));
        return *this;
    }
    TypeInfo& m_info;
};

// Every component and asset type that data may name, and the enumerations data may spell by name.
class TypeRegistry
{
public:
    template <class T> TypeBuilder<T> Component(std::string dataName)
    {
        static_assert(std::is_base_of_v<platform::Component, T>);
        TypeInfo& info = Add(std::move(dataName), typeid(T));
        if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>)
            info.m_createComponent = []
            {
                auto component = std::make_unique<T>();
                component->platform::Component::m_hooks = HooksOf<T>();
                return std::unique_ptr<platform::Component>(std::move(component));
            };
        info.m_findOn = [](const Object& o) -> platform::Component* { return o.GetComponent<T>(); };
        info.m_isInstance = [](const Reflected& r) { return dynamic_cast<const T*>(&r) != nullptr; };
        return TypeBuilder<T>(info);
    }
    template <class T> TypeBuilder<T> AssetType(std::string dataName)
    {
        static_assert(std::is_base_of_v<platform::Asset, T>);
        TypeInfo& info = Add(std::move(dataName), typeid(T));
        info.m_isAsset = true;
        info.m_createAsset = [] { return std::unique_ptr<platform::Asset>(std::make_unique<T>()); };
        info.m_isInstance = [](const Reflected& r) { return dynamic_cast<const T*>(&r) != nullptr; };
        return TypeBuilder<T>(info);
    }
    // Data names of an enumeration's values. Values are given as enumerators, so a name can only
    // stand for a value the enumeration has.
    template <class E> void Enum(std::initializer_list<std::pair<const char*, E>> names)
    {
        static_assert(std::is_enum_v<E>);
        std::vector<std::pair<std::string, int>> list;
        for (const auto& [name, value] : names)
            list.emplace_back(name, static_cast<int>(value));
        m_enums[typeid(E)] = std::move(list);
    }

    const TypeInfo* Find(std::string_view dataName) const;
    template <class T> const TypeInfo* Find() const { return Find(std::type_index(typeid(T))); }
    const TypeInfo* Find(std::type_index type) const;
    const std::vector<std::pair<std::string, int>>* FindEnum(std::type_index type) const;
    // The data name of T, or its compiler name when T was never registered.
    template <class T> std::string NameOf() const
    {
        const TypeInfo* info = Find<T>();
        return info ? info->Name() : typeid(T).name();
    }

private:
    TypeInfo& Add(std::string dataName, std::type_index type);
    std::vector<std::unique_ptr<TypeInfo>> m_types;
    std::map<std::string, TypeInfo*, std::less<>> m_byName;
    std::unordered_map<std::type_index, TypeInfo*> m_byType;
    std::unordered_map<std::type_index, std::vector<std::pair<std::string, int>>> m_enums;
};

} // namespace platform
