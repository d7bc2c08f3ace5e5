#pragma once

#include "platform/animation/AnimatableProperty.h"
#include "platform/core/Reflected.h"
#include "platform/data/TypeRegistry.h"

#include <string>
#include <vector>

namespace platform::animation
{

// Keyframed curves on objects below an animator, and events that call a bound operation at a time.
// In data:
//   {"type": "AnimationClip", "m_length": 1.0,
//    "m_curves": [{"path": "Lid", "property": "localRotation", "keys": [[0, [0, 0, 0]], [1, [0, 90, 0]]]}],
//    "m_events": [{"time": 0.5, "target": "", "component": "UIAnimator", "operation": "AnimationFinished"}]}
// A path is relative to the animator's object ("" is that object). Values between keys are linear
// (rotations along the arc, switches stepped); before the first key and after the last the nearest key
// holds. m_length defaults to the time of the last key or event.
class AnimationClip : public Asset
{
public:
    struct Curve
    {
        std::string m_path;
        const AnimatableProperty* m_property = nullptr;
        std::vector<float> m_times; // ascending
        std::vector<AnimatedValue> m_values;

        AnimatedValue Sample(float time) const;
    };

    // A binding whose target is a path below the animator, resolved when it fires.
    struct Event
    {
        float m_time = 0.0f;
        std::string m_path;
        const TypeInfo* m_type = nullptr;
        const OperationInfo* m_operation = nullptr;
        Argument m_argument;
        std::string m_objectArgumentPath; // for operations that take an object: a path below the animator

        // Does nothing when the target or its component is missing.
        void Invoke(Object& animatorObject) const;
    };

    static void Register(TypeRegistry& registry);

    float Length() const { return m_length; }
    const std::vector<Curve>& Curves() const { return m_curves; }
    // In time order.
    const std::vector<Event>& Events() const { return m_events; }

protected:
    void OnLoaded(LoadContext& ctx) override;

private:
    float m_length = -1.0f; // negative until loaded: then the last key or event time
    std::vector<Curve> m_curves;
    std::vector<Event> m_events;
};

} // namespace platform::animation
