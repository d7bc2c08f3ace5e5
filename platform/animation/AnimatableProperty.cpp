/*
 * Keeps one table from property name to the functions that find, write and read that value on a
 * component, and blends two values by their kind. The table fills with the transform's own
 * properties on first use and grows through Add. Curves keep the pointer that Find returns, so
 * entries are replaced in place and never erased.
 */
#include "platform/animation/AnimatableProperty.h"

#include "platform/core/Transform.h"

#include <map>

namespace platform::animation
{

namespace
{
using Kind = AnimatableProperty::Kind;

std::map<std::string, AnimatableProperty, std::less<>> BuiltIns()
{
    std::map<std::string, AnimatableProperty, std::less<>> all;
    auto add = [&](std::string name, Kind kind, std::function<void(Transform&, const AnimatedValue&)> set,
                   std::function<AnimatedValue(const Transform&)> get)
    {
        AnimatableProperty p;
        p.m_name = name;
        p.m_kind = kind;
        // The transform found here is the component later passed to the setter and getter, which
        // is what makes their casts valid.
        p.m_find = [](Object& o) -> Component* { return &o.GetTransform(); };
        p.m_set = [set](Component& c, const AnimatedValue& v) { set(static_cast<Transform&>(c), v); };
        p.m_get = [get](const Component& c) { return get(static_cast<const Transform&>(c)); };
        all.emplace(std::move(name), std::move(p));
    };
    add(
        "localPosition", Kind::VECTOR3,
        [](Transform& t, const AnimatedValue& v) { t.SetLocalPosition(glm::vec3(v)); },
        [](const Transform& t) { return AnimatedValue(t.LocalPosition(), 0.0f); });
    // A sum or a blend of quaternions can drift from unit length, so the setter normalizes before
    // it writes.
    add(
        "localRotation", Kind::ROTATION,
        [](Transform& t, const AnimatedValue& v) { t.SetLocalRotation(glm::normalize(ToRotation(v))); },
        [](const Transform& t) { return FromRotation(t.LocalRotation()); });
    add(
        "localScale", Kind::VECTOR3,
        [](Transform& t, const AnimatedValue& v) { t.SetLocalScale(glm::vec3(v)); },
        [](const Transform& t) { return AnimatedValue(t.LocalScale(), 0.0f); });
    add(
        "active", Kind::BOOL,
        [](Transform& t, const AnimatedValue& v)
        {
            // Only a change reaches SetActive, so a held key does not switch the object again on
            // every update.
            if (t.GetObject().IsActiveSelf() != (v.x > 0.5f))
                t.GetObject().SetActive(v.x > 0.5f);
        },
        [](const Transform& t)
        { return AnimatedValue(t.GetObject().IsActiveSelf() ? 1.0f : 0.0f, 0, 0, 0); });
    return all;
}

std::map<std::string, AnimatableProperty, std::less<>>& Registry()
{
    // Built on the first call, so another file's static initializer may already add properties.
    static std::map<std::string, AnimatableProperty, std::less<>> registry = BuiltIns();
    return registry;
}
} // namespace

void AnimatableProperties::Add(AnimatableProperty property)
{
    auto& registry = Registry();
    auto it = registry.find(property.m_name);
    if (it == registry.end())
    {
        std::string name = property.m_name;
        // A map never moves its other entries on insertion, so pointers handed out earlier stay
        // valid.
        registry.emplace(std::move(name), std::move(property));
    }
    else
        it->second = std::move(property); // in place: clips hold pointers to it
}

const AnimatableProperty* AnimatableProperties::Find(std::string_view name)
{
    auto& registry = Registry();
    auto it = registry.find(name);
    return it == registry.end() ? nullptr : &it->second;
}

// Numbers blend linearly: 2 to 6 at t = 0.25 gives 2 + 4 * 0.25 = 3. A switch flips to b at t =
// 0.5.
AnimatedValue Mix(AnimatableProperty::Kind kind, const AnimatedValue& a, const AnimatedValue& b, float t)
{
    switch (kind)
    {
    case Kind::ROTATION:
        return FromRotation(glm::slerp(ToRotation(a), ToRotation(b), t));
    case Kind::BOOL:
        return t >= 0.5f ? b : a;
    default:
        return a + (b - a) * t;
    }
}

} // namespace platform::animation
