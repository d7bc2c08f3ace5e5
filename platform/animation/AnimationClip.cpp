/*
 * Loads curves and events from JSON, samples a curve at a given time and calls an event's
 * operation on the object its path leads to. Names of properties, components and operations are
 * resolved while loading, so a bad name fails there and not during play. Object paths are resolved
 * only when an event fires, because one clip can serve many animators. Once the fields are read,
 * OnLoaded sorts the events and settles the length; it and Sample rely on each curve having at
 * least one key, which the curve's Read enforces.
 */
#include "platform/animation/AnimationClip.h"

#include "platform/animation/RecordReader.h"
#include "platform/core/Transform.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <numeric>

namespace platform
{

using animation::AnimatableProperty;
using animation::AnimatedValue;
using animation::AnimationClip;

template <> struct Codec<AnimationClip::Curve>
{
    // Packs the value into four floats with the unused ones at 0. The kind picks the codec, so the
    // curve's property has to be known before its keys are read.
    static AnimatedValue ReadValue(const nlohmann::json& j, AnimatableProperty::Kind kind, LoadContext& ctx)
    {
        switch (kind)
        {
        case AnimatableProperty::Kind::FLOAT:
        {
            float f = 0.0f;
            Codec<float>::Read(j, f, ctx);
            return AnimatedValue(f, 0.0f, 0.0f, 0.0f);
        }
        case AnimatableProperty::Kind::VECTOR2:
        {
            glm::vec2 v{0.0f};
            Codec<glm::vec2>::Read(j, v, ctx);
            return AnimatedValue(v, 0.0f, 0.0f);
        }
        case AnimatableProperty::Kind::VECTOR3:
        {
            glm::vec3 v{0.0f};
            Codec<glm::vec3>::Read(j, v, ctx);
            return AnimatedValue(v, 0.0f);
        }
        case AnimatableProperty::Kind::VECTOR4:
        {
            glm::vec4 v{0.0f};
            Codec<glm::vec4>::Read(j, v, ctx);
            return v;
        }
        case AnimatableProperty::Kind::ROTATION:
        {
            glm::quat q{1.0f, 0.0f, 0.0f, 0.0f};
            Codec<glm::quat>::Read(j, q, ctx);
            return animation::FromRotation(q);
        }
        case AnimatableProperty::Kind::BOOL:
        {
            bool b = false;
            Codec<bool>::Read(j, b, ctx);
            return AnimatedValue(b ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f);
        }
        }
        return AnimatedValue(0.0f);
    }

    static void Read(const nlohmann::json& j, AnimationClip::Curve& out, LoadContext& ctx)
    {
        animation::detail::ExpectKeys(j, ctx, {"path", "property", "keys"}, "a curve");
        animation::detail::ReadOptional(j, "path", out.m_path, ctx);
        std::string property;
        animation::detail::ReadRequired(j, "property", property, ctx);
        // The following lines use m_property without another check, so they rely on Fail throwing
        // for an unknown name.
        out.m_property = animation::AnimatableProperties::Find(property);
        if (!out.m_property)
            ctx.Fail("unknown animatable property \"" + property + "\"");
        if (!j.contains("keys") || !j["keys"].is_array() || j["keys"].empty())
            ctx.Fail("a curve needs \"keys\": [[time, value], ...], at least one");
        struct Key
        {
            float m_time;
            AnimatedValue m_value;
        };
        std::vector<Key> keys;
        for (size_t i = 0; i < j["keys"].size(); ++i)
        {
            const nlohmann::json& key = j["keys"][i];
            // Passed on with an error from the value's codec, so that the message can point at the
            // key, such as keys[2].
            const std::string where = "keys[" + std::to_string(i) + "]";
            if (!key.is_array() || key.size() != 2 || !key[0].is_number() || key[0].get<float>() < 0.0f)
                ctx.Fail(where + ": a key is [time, value] with a time of at least 0");
            try
            {
                keys.push_back({key[0].get<float>(), ReadValue(key[1], out.m_property->m_kind, ctx)});
            }
            catch (const LoadError& e)
            {
                animation::detail::Rethrow(e, where);
            }
        }
        // Keys may be written in any order. Those with equal times keep their written order, which
        // allows a jump: with [0, 0], [1, 5], [1, 9] the value climbs towards 5 and is 9 at time
        // 1.
        std::stable_sort(keys.begin(), keys.end(),
                         [](const Key& a, const Key& b) { return a.m_time < b.m_time; });
        // Times and values are parallel arrays: index i in both is the same key. Sample searches
        // the times alone.
        out.m_times.clear();
        out.m_values.clear();
        for (const Key& k : keys)
        {
            out.m_times.push_back(k.m_time);
            out.m_values.push_back(k.m_value);
        }
    }
};

template <> struct Codec<AnimationClip::Event>
{
    static void Read(const nlohmann::json& j, AnimationClip::Event& out, LoadContext& ctx)
    {
        animation::detail::ExpectKeys(j, ctx, {"time", "target", "component", "operation", "argument"},
                                      "an event");
        animation::detail::ReadRequired(j, "time", out.m_time, ctx);
        if (out.m_time < 0.0f)
            ctx.Fail("an event's time is at least 0");
        animation::detail::ReadOptional(j, "target", out.m_path, ctx);
        std::string typeName, operation;
        animation::detail::ReadRequired(j, "component", typeName, ctx);
        animation::detail::ReadRequired(j, "operation", operation, ctx);
        // The type comes first because the operation is looked up among that type's own. Assets
        // are refused, since an event acts on a component of the target object.
        out.m_type = ctx.Types().Find(typeName);
        if (!out.m_type || out.m_type->IsAsset())
            ctx.Fail("event names unknown component type \"" + typeName + "\"");
        out.m_operation = out.m_type->FindOperation(operation);
        if (!out.m_operation)
            ctx.Fail(typeName + " has no bindable operation \"" + operation + "\"");
        // A missing argument reads the same as one written as null.
        const nlohmann::json none;
        const nlohmann::json& a = j.contains("argument") ? j["argument"] : none;
        Argument& arg = out.m_argument;
        arg.m_kind = out.m_operation->m_kind;
        try
        {
            // A value that is not a plain argument must be a string: the path of the object to
            // pass, kept as text until the event fires.
            if (!platform::detail::ReadPlainArgument(a, arg, operation, ctx) && !a.is_null())
                Codec<std::string>::Read(a, out.m_objectArgumentPath, ctx);
        }
        catch (const LoadError& e)
        {
            animation::detail::Rethrow(e, "argument");
        }
    }
};

namespace animation
{

// Finds the surrounding keys by binary search. With times 0, 1, 3 and time 2, the first later key
// is index 2, so t = (2 - 1) / (3 - 1) = 0.5 between keys 1 and 2.
AnimatedValue AnimationClip::Curve::Sample(float time) const
{
    // The first key after time; the value lies between it and the one before.
    auto after = std::upper_bound(m_times.begin(), m_times.end(), time);
    if (after == m_times.begin())
        return m_values.front();
    if (after == m_times.end())
        return m_values.back();
    const size_t i = static_cast<size_t>(after - m_times.begin());
    // A switch holds the earlier key until the next one is reached; Mix would flip it halfway.
    if (m_property->m_kind == AnimatableProperty::Kind::BOOL)
        return m_values[i - 1];
    const float span = m_times[i] - m_times[i - 1];
    const float t = span > 0.0f ? (time - m_times[i - 1]) / span : 1.0f;
    return Mix(m_property->m_kind, m_values[i - 1], m_values[i], t);
}

void AnimationClip::Event::Invoke(Object& animatorObject) const
{
    Transform* target = animatorObject.GetTransform().Find(m_path);
    if (!target)
        return;
    // Built afresh for each call, so the clip stays unchanged and can be shared between animators.
    Binding binding;
    binding.m_target = Ref<Object>(&target->GetObject());
    binding.m_type = m_type;
    binding.m_operation = m_operation;
    binding.m_argument = m_argument;
    // If the path leads nowhere, the operation still runs, with the argument as it was loaded.
    if (m_argument.m_kind == Argument::Kind::OBJECT && !m_objectArgumentPath.empty())
        if (Transform* argument = animatorObject.GetTransform().Find(m_objectArgumentPath))
            binding.m_argument.m_object = Ref<Object>(&argument->GetObject());
    binding.Invoke();
}

void AnimationClip::OnLoaded(LoadContext& ctx)
{
    // The check below takes the last event as the latest one, and Events promises time order.
    std::stable_sort(m_events.begin(), m_events.end(),
                     [](const Event& a, const Event& b) { return a.m_time < b.m_time; });
    // With a last key at 1.0 and a last event at 1.5, a clip without m_length becomes 1.5 long.
    float last = 0.0f;
    for (const Curve& c : m_curves)
        last = std::max(last, c.m_times.back());
    if (!m_events.empty())
        last = std::max(last, m_events.back().m_time);
    // A given length may cut curves short, but an event beyond it is a load error.
    if (m_length < 0.0f)
        m_length = last;
    else if (!m_events.empty() && m_events.back().m_time > m_length)
        ctx.Fail("m_events: an event at " + std::to_string(m_events.back().m_time) +
                 " lies after the end of the clip (m_length " + std::to_string(m_length) + ")");
}

void AnimationClip::Register(TypeRegistry& registry)
{
    registry.AssetType<AnimationClip>("AnimationClip")
        .Field("m_length", &AnimationClip::m_length)
        .Field("m_curves", &AnimationClip::m_curves)
        .Field("m_events", &AnimationClip::m_events);
}

} // namespace animation
} // namespace platform
