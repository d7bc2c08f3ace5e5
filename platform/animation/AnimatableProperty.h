#pragma once

#include "platform/core/Component.h"
#include "platform/core/Object.h"

#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>

namespace platform::animation
{

// Every animated value travels as four floats: a float in x, a vector in x, y (z, w), a rotation as
// the quaternion (x, y, z, w), a switch as x = 0 or 1.
using AnimatedValue = glm::vec4;

// A property that clips may animate on the objects below an animator. Clips name it by m_name; the
// curve's target is the component m_find returns on the object at the curve's path.
struct AnimatableProperty
{
    enum class Kind
    {
        FLOAT,
        VECTOR2,
        VECTOR3,
        VECTOR4,  // also colours; keys may be written "#RRGGBB(AA)"
        ROTATION, // keys are Euler degrees [x, y, z] or {"x", "y", "z", "w"}; blended along the arc
        BOOL,     // stepped: a key holds until the next one
    };

    std::string m_name;
    Kind m_kind = Kind::FLOAT;
    std::function<Component*(Object&)> m_find;
    std::function<void(Component&, const AnimatedValue&)> m_set;
    // Optional: the current value. A blend that no clip covers fully (a cross-fade into a state that
    // does not animate this property) mixes it in; without it the covered part counts alone.
    std::function<AnimatedValue(const Component&)> m_get;
};

// The names clips may animate. Built in: "localPosition", "localRotation", "localScale" and
// "active" of an object's transform. Another module adds its own before its data loads, e.g.
//   AnimatableProperties::Add<Image>("Image.fillAmount", AnimatableProperty::Kind::FLOAT,
//       [](Image& image, const AnimatedValue& v) { image.SetFillAmount(v.x); },
//       [](const Image& image) { return AnimatedValue(image.FillAmount(), 0, 0, 0); });
class AnimatableProperties
{
public:
    // Adds a property, or replaces the one of the same name; pointers from Find stay valid.
    static void Add(AnimatableProperty property);
    // A property of the first component of type C on the target object.
    template <class C>
    static void Add(std::string name, AnimatableProperty::Kind kind,
                    std::function<void(C&, const AnimatedValue&)> set,
                    std::function<AnimatedValue(const C&)> get = {})
    {
        AnimatableProperty p;
        p.m_name = std::move(name);
        p.m_kind = kind;
        p.m_find = [](Object& o) -> Component* { return o.GetComponent<C>(); };
        p.m_set = [set = std::move(set)](Component& c, const AnimatedValue& v)
        { set(static_cast<C&>(c), v); };
        if (get)
            p.m_get = [get = std::move(get)](const Component& c) { return get(static_cast<const C&>(c)); };
        Add(std::move(p));
    }
    static const AnimatableProperty* Find(std::string_view name);
};

// a to b by t in [0, 1], the way values of that kind blend.
AnimatedValue Mix(AnimatableProperty::Kind kind, const AnimatedValue& a, const AnimatedValue& b, float t);
inline glm::quat ToRotation(const AnimatedValue& v)
{
    return glm::quat(v.w, v.x, v.y, v.z);
}
inline AnimatedValue FromRotation(const glm::quat& q)
{
    return AnimatedValue(q.x, q.y, q.z, q.w);
}

} // namespace platform::animation
