/*
 * Turns the JSON of an animator controller into a state machine whose names are resolved to
 * indices, and answers the lookups and blend weights asked of it. Loading has two steps: the Codec
 * readers copy each record with its references still as names, then OnLoaded links them once
 * parameters and layers are all there. OnLoaded indexes the parameters first, since blends and
 * transition conditions look them up, then hashes and checks a layer's states before its default
 * state and transitions are resolved. A failed check must not return from Fail, because the code
 * after it uses the checked index directly.
 */
#include "platform/animation/AnimatorController.h"

#include "platform/animation/RecordReader.h"
#include "platform/data/Registration.h"

#include <algorithm>

namespace platform
{

using animation::AnimatorController;
namespace rec = animation::detail;

// Each parameter type ends up in one float, so a controller holds a single kind of default value.
template <> struct Codec<AnimatorController::Parameter>
{
    static void Read(const nlohmann::json& j, AnimatorController::Parameter& out, LoadContext& ctx)
    {
        rec::ExpectKeys(j, ctx, {"name", "type", "default"}, "a parameter");
        rec::ReadRequired(j, "name", out.m_name, ctx);
        // The type has to be read before the default, because it decides which JSON type the
        // default must have.
        rec::ReadRequired(j, "type", out.m_type, ctx);
        switch (out.m_type)
        {
        case AnimatorController::Parameter::Type::FLOAT:
            rec::ReadOptional(j, "default", out.m_default, ctx);
            break;
        case AnimatorController::Parameter::Type::BOOL:
        {
            bool value = false;
            rec::ReadOptional(j, "default", value, ctx);
            // A bool is kept as exactly 1 or 0; without the key it is false.
            out.m_default = value ? 1.0f : 0.0f;
            break;
        }
        case AnimatorController::Parameter::Type::TRIGGER:
            // A trigger starts unset: m_default keeps its initial 0, and the key is refused even
            // with the value false.
            if (j.contains("default"))
                ctx.Fail("a trigger has no default");
            break;
        }
    }
};

template <> struct Codec<AnimatorController::Condition>
{
    static void Read(const nlohmann::json& j, AnimatorController::Condition& out, LoadContext& ctx)
    {
        rec::ExpectKeys(j, ctx, {"parameter", "mode", "threshold"}, "a condition");
        // Only the name is known here. ResolveTransitions finds the parameter and checks that its
        // type fits the mode.
        rec::ReadRequired(j, "parameter", out.m_parameterName, ctx);
        rec::ReadRequired(j, "mode", out.m_mode, ctx);
        rec::ReadOptional(j, "threshold", out.m_threshold, ctx);
    }
};

// Used both for the transitions of a state and for a layer's anyState list.
template <> struct Codec<AnimatorController::Transition>
{
    static void Read(const nlohmann::json& j, AnimatorController::Transition& out, LoadContext& ctx)
    {
        rec::ExpectKeys(j, ctx, {"to", "conditions", "exitTime", "duration", "offset", "canTransitionToSelf"},
                        "a transition");
        rec::ReadRequired(j, "to", out.m_toName, ctx);
        rec::ReadEach(j, "conditions", out.m_conditions, ctx,
                      [&](const nlohmann::json& e, auto& c)
                      { Codec<AnimatorController::Condition>::Read(e, c, ctx); });
        // The range check applies only when the key was read. The initial value -1 means no exit
        // time, so testing it unconditionally would reject each transition that leaves the key
        // out.
        if (rec::ReadOptional(j, "exitTime", out.m_exitTime, ctx) && out.m_exitTime < 0.0f)
            ctx.Fail("exitTime: at least 0");
        if (rec::ReadOptional(j, "duration", out.m_duration, ctx) && out.m_duration < 0.0f)
            ctx.Fail("duration: at least 0");
        rec::ReadOptional(j, "offset", out.m_offset, ctx);
        rec::ReadOptional(j, "canTransitionToSelf", out.m_canTransitionToSelf, ctx);
    }
};

// Both forms of a state fill m_motions: a clip adds one entry, a blend adds one per motion. With
// neither the list stays empty and the state plays nothing.
template <> struct Codec<AnimatorController::State>
{
    static void Read(const nlohmann::json& j, AnimatorController::State& out, LoadContext& ctx)
    {
        rec::ExpectKeys(j, ctx, {"name", "clip", "blend", "speed", "loop", "transitions"}, "a state");
        rec::ReadRequired(j, "name", out.m_name, ctx);
        if (j.contains("clip") && j.contains("blend"))
            ctx.Fail("state \"" + out.m_name + "\": either \"clip\" or \"blend\", not both");
        AnimatorController::Motion single;
        // A null clip adds no motion, so later code finds no empty entry from this branch.
        if (rec::ReadOptional(j, "clip", single.m_clip, ctx) && single.m_clip)
            out.m_motions.push_back(single);
        if (j.contains("blend"))
        {
            const nlohmann::json& blend = j["blend"];
            // Errors inside the blend are caught to put the state's name in front, as a motion
            // record has no name of its own to report.
            try
            {
                rec::ExpectKeys(blend, ctx, {"parameter", "motions"}, "a blend");
                rec::ReadRequired(blend, "parameter", out.m_blendParameterName, ctx);
                // Motions may be listed in any order; OnLoaded sorts them by threshold.
                rec::ReadEach(blend, "motions", out.m_motions, ctx,
                              [&](const nlohmann::json& e, auto& m)
                              {
                                  rec::ExpectKeys(e, ctx, {"clip", "threshold"}, "a motion");
                                  rec::ReadRequired(e, "clip", m.m_clip, ctx);
                                  rec::ReadRequired(e, "threshold", m.m_threshold, ctx);
                              });
                if (out.m_motions.empty())
                    ctx.Fail("a blend needs at least one motion");
            }
            catch (const LoadError& e)
            {
                rec::Rethrow(e, "state \"" + out.m_name + "\": blend");
            }
        }
        rec::ReadOptional(j, "speed", out.m_speed, ctx);
        rec::ReadOptional(j, "loop", out.m_loop, ctx);
        rec::ReadEach(j, "transitions", out.m_transitions, ctx,
                      [&](const nlohmann::json& e, auto& t)
                      { Codec<AnimatorController::Transition>::Read(e, t, ctx); });
    }
};

template <> struct Codec<AnimatorController::Layer>
{
    static void Read(const nlohmann::json& j, AnimatorController::Layer& out, LoadContext& ctx)
    {
        rec::ExpectKeys(j, ctx, {"name", "weight", "defaultState", "states", "anyState"}, "a layer");
        rec::ReadOptional(j, "name", out.m_name, ctx);
        rec::ReadOptional(j, "weight", out.m_weight, ctx);
        // Left empty, the name makes the layer start in its first state.
        rec::ReadOptional(j, "defaultState", out.m_defaultStateName, ctx);
        rec::ReadEach(j, "states", out.m_states, ctx,
                      [&](const nlohmann::json& e, auto& s)
                      { Codec<AnimatorController::State>::Read(e, s, ctx); });
        rec::ReadEach(j, "anyState", out.m_anyState, ctx,
                      [&](const nlohmann::json& e, auto& t)
                      { Codec<AnimatorController::Transition>::Read(e, t, ctx); });
    }
};

namespace animation
{

int NameHash(std::string_view name)
{
    // FNV-1a.
    uint32_t h = 2166136261u;
    for (char c : name)
    {
        // The cast keeps bytes above 127 from being sign-extended where char is signed, which
        // would flip the upper bits and give another hash on such platforms.
        h ^= static_cast<uint8_t>(c);
        h *= 16777619u;
    }
    // Hashes with the top bit set come out negative, so a negative value is a valid hash and no
    // sign of a missing state.
    return static_cast<int>(h);
}

int AnimatorController::FindParameter(std::string_view name) const
{
    // The map's transparent comparison lets the string_view be looked up without building a
    // string. The index is filled by OnLoaded.
    auto it = m_parameterIndex.find(name);
    return it == m_parameterIndex.end() ? -1 : it->second;
}

int AnimatorController::FindState(int layer, std::string_view name) const
{
    return FindStateByHash(layer, NameHash(name));
}

int AnimatorController::FindStateByHash(int layer, int nameHash) const
{
    if (layer < 0 || layer >= static_cast<int>(m_layers.size()))
        return -1;
    const auto& states = m_layers[layer].m_states;
    // The first match is the only one, since OnLoaded refuses two states with the same hash in a
    // layer.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].m_nameHash == nameHash)
            return static_cast<int>(i);
    return -1;
}

void AnimatorController::BlendWeights(const State& state, float value, std::vector<float>& weights)
{
    const auto& motions = state.m_motions;
    weights.assign(motions.size(), 0.0f);
    if (motions.empty())
        return;
    if (value <= motions.front().m_threshold)
    {
        weights.front() = 1.0f;
        return;
    }
    for (size_t i = 0; i + 1 < motions.size(); ++i)
    {
        const float from = motions[i].m_threshold;
        const float to = motions[i + 1].m_threshold;
        // Reaching motion i means the value was not below its threshold, so equal thresholds never
        // divide by zero. With 0, 1, 1, 2 and the value 1, the pair 1, 1 is passed over and the
        // third motion gets the full weight.
        if (value < to)
        {
            const float f = (value - from) / (to - from); // to > from: value lies above from
            weights[i] = 1.0f - f;
            weights[i + 1] = f;
            return;
        }
    }
    weights.back() = 1.0f;
}

// Replaces the names in a list of transitions with indices into the layer's states and the
// controller's parameters. It needs the parameter index and the layer's complete state list, as a
// transition may lead to a state declared further down.
void AnimatorController::ResolveTransitions(std::vector<Transition>& transitions, const Layer& layer,
                                            const std::string& where, LoadContext& ctx)
{
    for (size_t i = 0; i < transitions.size(); ++i)
    {
        Transition& t = transitions[i];
        const std::string here = where + "[" + std::to_string(i) + "]: ";
        t.m_to = -1;
        for (size_t s = 0; s < layer.m_states.size(); ++s)
            if (layer.m_states[s].m_name == t.m_toName)
                t.m_to = static_cast<int>(s);
        if (t.m_to < 0)
            ctx.Fail(here + "no state \"" + t.m_toName + "\" in this layer");
        for (Condition& c : t.m_conditions)
        {
            c.m_parameter = FindParameter(c.m_parameterName);
            if (c.m_parameter < 0)
                ctx.Fail(here + "unknown parameter \"" + c.m_parameterName + "\"");
            const Parameter::Type type = m_parameters[c.m_parameter].m_type;
            const bool isFloat = type == Parameter::Type::FLOAT;
            const bool comparison = c.m_mode == Condition::Mode::GREATER || c.m_mode == Condition::Mode::LESS;
            // Floats accept only GREATER and LESS, bools only IF and IF_NOT, triggers only IF. The
            // first test separates floats from the rest; the second rules out IF_NOT on a trigger.
            if (isFloat != comparison ||
                (type == Parameter::Type::TRIGGER && c.m_mode != Condition::Mode::IF))
                ctx.Fail(here + "parameter \"" + c.m_parameterName + "\" cannot be tested that way");
        }
    }
}

void AnimatorController::OnLoaded(LoadContext& ctx)
{
    m_parameterIndex.clear();
    // emplace leaves an existing entry alone and reports false, which is how a repeated name is
    // noticed.
    for (size_t i = 0; i < m_parameters.size(); ++i)
        if (!m_parameterIndex.emplace(m_parameters[i].m_name, static_cast<int>(i)).second)
            ctx.Fail("m_parameters: \"" + m_parameters[i].m_name + "\" is declared twice");
    if (m_layers.empty())
        ctx.Fail("m_layers: a controller needs at least one layer");
    for (size_t l = 0; l < m_layers.size(); ++l)
    {
        Layer& layer = m_layers[l];
        const std::string where = "m_layers[" + std::to_string(l) + "]: ";
        if (layer.m_states.empty())
            ctx.Fail(where + "a layer needs at least one state");
        for (size_t s = 0; s < layer.m_states.size(); ++s)
        {
            State& state = layer.m_states[s];
            state.m_nameHash = NameHash(state.m_name);
            // Comparing hashes catches equal names and also different names that collide, which a
            // lookup by hash could not tell apart.
            for (size_t other = 0; other < s; ++other)
                if (layer.m_states[other].m_nameHash == state.m_nameHash)
                    ctx.Fail(where + "state \"" + state.m_name +
                             "\" is declared twice (or its name hash clashes)");
            // A parameter name marks the state as a blend; a plain clip keeps m_blendParameter at
            // -1.
            if (!state.m_blendParameterName.empty())
            {
                state.m_blendParameter = FindParameter(state.m_blendParameterName);
                if (state.m_blendParameter < 0 ||
                    m_parameters[state.m_blendParameter].m_type != Parameter::Type::FLOAT)
                    ctx.Fail(where + "state \"" + state.m_name + "\": the blend needs a float parameter, \"" +
                             state.m_blendParameterName + "\" is none");
                // BlendWeights walks neighbouring pairs and needs ascending thresholds. The stable
                // sort keeps motions with equal thresholds in the order of the data, so which of
                // them wins is predictable.
                std::stable_sort(state.m_motions.begin(), state.m_motions.end(),
                                 [](const Motion& a, const Motion& b)
                                 { return a.m_threshold < b.m_threshold; });
            }
        }
        layer.m_defaultState = 0;
        if (!layer.m_defaultStateName.empty())
        {
            // FindState compares hashes, so this has to come after the loop that sets them.
            layer.m_defaultState = FindState(static_cast<int>(l), layer.m_defaultStateName);
            if (layer.m_defaultState < 0)
                ctx.Fail(where + "no default state \"" + layer.m_defaultStateName + "\"");
        }
        // Only state names are read through the layer while the transitions are changed, so
        // passing both from the same layer does no harm.
        for (State& state : layer.m_states)
            ResolveTransitions(state.m_transitions, layer,
                               where + "state \"" + state.m_name + "\": transitions", ctx);
        ResolveTransitions(layer.m_anyState, layer, where + "anyState", ctx);
    }
}

void AnimatorController::Register(TypeRegistry& registry)
{
    registry.Enum<Parameter::Type>({{"BOOL", Parameter::Type::BOOL},
                                    {"FLOAT", Parameter::Type::FLOAT},
                                    {"TRIGGER", Parameter::Type::TRIGGER}});
    registry.Enum<Condition::Mode>({{"IF", Condition::Mode::IF},
                                    {"IF_NOT", Condition::Mode::IF_NOT},
                                    {"GREATER", Condition::Mode::GREATER},
                                    {"LESS", Condition::Mode::LESS}});
    // Only the two data fields are registered; m_parameterIndex is derived from them in OnLoaded.
    // These keys carry the m_ prefix in the data, while the records inside use the plain keys of
    // their Codec.
    registry.AssetType<AnimatorController>("AnimatorController")
        .Field("m_parameters", &AnimatorController::m_parameters)
        .Field("m_layers", &AnimatorController::m_layers);
}

} // namespace animation
} // namespace platform
