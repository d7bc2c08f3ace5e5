#pragma once

#include "platform/animation/AnimationClip.h"
#include "platform/core/Reflected.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace platform::animation
{

// The 32-bit hash animators report state names by.
int NameHash(std::string_view name);

// A state machine shared by animators: parameters, and layers of states joined by transitions. In data:
//   {"type": "AnimatorController",
//    "m_parameters": [{"name": "Running", "type": "BOOL"}, {"name": "RunWalkBlend", "type": "FLOAT",
//                      "default": 1}, {"name": "FallOver", "type": "TRIGGER"}],
//    "m_layers": [{"name": "Base", "defaultState": "Idle",
//      "states": [
//        {"name": "Idle", "clip": "animation/crowd/Idle", "loop": true,
//         "transitions": [{"to": "Run", "conditions": [{"parameter": "Running", "mode": "IF"}],
//                          "duration": 0.1}]},
//        {"name": "Run", "loop": true, "blend": {"parameter": "RunWalkBlend",
//           "motions": [{"clip": "animation/crowd/Run", "threshold": 0}, {"clip": "animation/crowd/Walk",
//                        "threshold": 1}]}},
//        {"name": "Fall", "clip": "animation/crowd/Fall",
//         "transitions": [{"to": "Idle", "exitTime": 1}]}],
//      "anyState": [{"to": "Fall", "conditions": [{"parameter": "FallOver", "mode": "IF"}]}]}]}
// A state plays one clip, a 1D blend of clips by a float parameter, or nothing. A transition fires when
// all its conditions hold and, with an exit time, once the state's normalized time reaches it (a looping
// state: each time it passes it, exit times below 1 once per loop). It fades over "duration" seconds
// and starts its destination at the normalized time "offset". Triggers a transition uses are reset
// when it fires.
class AnimatorController : public Asset
{
public:
    struct Parameter
    {
        enum class Type
        {
            BOOL,
            FLOAT,
            TRIGGER,
        };
        std::string m_name;
        Type m_type = Type::FLOAT;
        float m_default = 0.0f; // bools and triggers: 0 or 1
    };

    struct Condition
    {
        enum class Mode
        {
            IF,      // bool true, trigger set
            IF_NOT,  // bool false
            GREATER, // float above the threshold
            LESS,    // float below the threshold
        };
        std::string m_parameterName;
        int m_parameter = -1;
        Mode m_mode = Mode::IF;
        float m_threshold = 0.0f;
    };

    struct Transition
    {
        std::string m_toName;
        int m_to = -1;
        std::vector<Condition> m_conditions;
        float m_exitTime = -1.0f;           // negative: none
        float m_duration = 0.0f;            // seconds of cross-fade
        float m_offset = 0.0f;              // normalized start time of the destination
        bool m_canTransitionToSelf = false; // any-state transitions only
    };

    struct Motion
    {
        std::shared_ptr<const AnimationClip> m_clip;
        float m_threshold = 0.0f;
    };

    struct State
    {
        std::string m_name;
        int m_nameHash = 0;
        std::vector<Motion> m_motions; // one for a plain clip; a blend's by ascending threshold
        std::string m_blendParameterName;
        int m_blendParameter = -1; // the float a blend follows; -1 for a plain clip
        float m_speed = 1.0f;
        bool m_loop = false;
        std::vector<Transition> m_transitions;
    };

    struct Layer
    {
        std::string m_name;
        float m_weight = 1.0f; // the first layer always counts fully
        std::string m_defaultStateName;
        int m_defaultState = 0;
        std::vector<State> m_states;
        std::vector<Transition> m_anyState;
    };

    static void Register(TypeRegistry& registry);

    const std::vector<Parameter>& Parameters() const { return m_parameters; }
    const std::vector<Layer>& Layers() const { return m_layers; }
    int FindParameter(std::string_view name) const;
    // -1 when the layer holds no state of that name.
    int FindState(int layer, std::string_view name) const;
    int FindStateByHash(int layer, int nameHash) const;

    // The weight of each motion of a blend at a parameter value: the two motions around the value share
    // it linearly; outside the thresholds the nearest motion counts alone.
    static void BlendWeights(const State& state, float value, std::vector<float>& weights);

protected:
    void OnLoaded(LoadContext& ctx) override;

private:
    void ResolveTransitions(std::vector<Transition>& transitions, const Layer& layer,
                            const std::string& where, LoadContext& ctx);

    std::vector<Parameter> m_parameters;
    std::vector<Layer> m_layers;
    std::map<std::string, int, std::less<>> m_parameterIndex;
};

} // namespace platform::animation
