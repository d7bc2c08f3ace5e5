/*
 * Plays the states of a controller on the objects below the animator. Update advances each layer,
 * collects the clip events it passes and may start a transition; then Pose blends the sampled
 * curves and writes them to their targets, and last the events fire. Layer states, parameter
 * values and channels belong to one controller and are rebuilt on the next use after it changes.
 * m_weights and m_accumulators are scratch space shared between methods, so their contents hold
 * only until the next call that fills them.
 */
#include "platform/animation/Animator.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/core/Engine.h"
#include "platform/data/Registration.h"

#include <algorithm>
#include <cmath>

namespace platform::animation
{

namespace
{
using Parameter = AnimatorController::Parameter;
using Kind = AnimatableProperty::Kind;

constexpr float MIN_LENGTH = 1e-6f;        // shorter clips and states count as zero-length
constexpr int MAX_LOOPS_PER_UPDATE = 1000; // bounds the event scan of a huge step
constexpr float FULL = 1.0f - 1e-4f;       // a blend weight this close to 1 counts fully

// Events of a clip passed while the state's normalized time moved from..to.
void CollectEvents(const AnimationClip& clip, double from, double to, bool loop, bool inclusive,
                   std::vector<const AnimationClip::Event*>& out)
{
    const auto& events = clip.Events();
    if (events.empty())
        return;
    const double length = clip.Length();
    // Such a clip has no time to pass through, so its events fire once, on the first update after
    // the state is entered.
    if (length <= MIN_LENGTH)
    {
        if (inclusive)
            for (const auto& e : events)
                out.push_back(&e);
        return;
    }
    if (to < from)
        return; // played backwards: no events
    // The range excludes its start and includes its end, so an event on the border between two
    // updates fires once. The first update includes the start too, or an event at time 0 would be
    // lost.
    auto passed = [&](double t, double a, double b) { return (inclusive ? t >= a : t > a) && t <= b; };
    if (!loop)
    {
        // Past the end both limits equal the length and the range is empty, so an event at the
        // very end does not fire again.
        const double a = std::min(from, 1.0) * length;
        const double b = std::min(to, 1.0) * length;
        for (const auto& e : events)
            if (passed(e.m_time, a, b))
                out.push_back(&e);
        return;
    }
    // Each loop k shifts the events by k lengths. With length 2 and a move from 0.9 to 1.2, the
    // range is 1.8 to 2.4 and k runs from 0 to 1; an event at 0.1 is tried at 0.1 and 2.1, and
    // fires for 2.1.
    const double a = from * length;
    const double b = to * length;
    const double last = std::floor(b / length);
    // When a step spans more loops than the limit, the earliest ones are skipped.
    const double first = std::max(std::floor(a / length), last - MAX_LOOPS_PER_UPDATE);
    for (double k = first; k <= last; k += 1.0)
        for (const auto& e : events)
            if (passed(k * length + e.m_time, a, b))
                out.push_back(&e);
}

// Position within the loop, also when playing backwards: 2.25 gives 0.25 and -0.25 gives 0.75.
float Frac(double t)
{
    return static_cast<float>(t - std::floor(t));
}
} // namespace

// ---------------------------------------------------------------- set-up

void Animator::SetController(std::shared_ptr<const AnimatorController> controller)
{
    m_controller = std::move(controller);
    // Makes the next use rebuild the run-time data, so setting the same controller again also
    // restarts its states and parameters.
    m_runtimeFor = nullptr;
}

void Animator::EnsureRuntime() const
{
    if (m_runtimeFor != m_controller.get())
        ResetRuntime();
}

void Animator::ResetRuntime() const
{
    m_runtimeFor = m_controller.get();
    m_layers.clear();
    m_values.clear();
    if (!m_controller)
        return;
    // m_values runs parallel to the controller's parameters, so an index from FindParameter fits
    // both. Triggers start unset whatever their default says.
    for (const Parameter& p : m_controller->Parameters())
        m_values.push_back(p.m_type == Parameter::Type::TRIGGER ? 0.0f : p.m_default);
    for (const auto& layer : m_controller->Layers())
    {
        LayerRun run;
        run.m_current.m_state = layer.m_defaultState;
        run.m_weight = layer.m_weight;
        m_layers.push_back(run);
    }
    // Clips of another controller may reuse freed addresses: forget them.
    const_cast<Animator*>(this)->Rebind();
}

void Animator::Rebind()
{
    // Both go together, because the clip entries are indices into m_channels. The next pose looks
    // up each path again and so finds objects that were added or replaced meanwhile.
    m_channels.clear();
    m_clipChannels.clear();
}

void Animator::OnCreate()
{
    EnsureRuntime();
}

void Animator::OnEnable()
{
    if (AnimationSystem* system = GetObject().GetEngine().FindSystem<AnimationSystem>())
        system->Add(this);
}

void Animator::OnDisable()
{
    if (m_system)
        m_system->Remove(this);
    // The next use then starts from the default states and parameter values.
    if (!m_keepStateOnDisable)
        m_runtimeFor = nullptr;
}

// ---------------------------------------------------------------- parameters

int Animator::ParameterOfType(std::string_view name, Parameter::Type type) const
{
    // Gives -1 for an unknown name and for one of another type. Setters then do nothing and
    // getters return false or 0.
    EnsureRuntime();
    if (!m_controller)
        return -1;
    const int i = m_controller->FindParameter(name);
    return i >= 0 && m_controller->Parameters()[i].m_type == type ? i : -1;
}

void Animator::SetBool(std::string_view name, bool value)
{
    if (int i = ParameterOfType(name, Parameter::Type::BOOL); i >= 0)
        m_values[i] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const
{
    const int i = ParameterOfType(name, Parameter::Type::BOOL);
    return i >= 0 && m_values[i] > 0.5f;
}

void Animator::SetFloat(std::string_view name, float value)
{
    if (int i = ParameterOfType(name, Parameter::Type::FLOAT); i >= 0)
        m_values[i] = value;
}

float Animator::GetFloat(std::string_view name) const
{
    const int i = ParameterOfType(name, Parameter::Type::FLOAT);
    return i >= 0 ? m_values[i] : 0.0f;
}

void Animator::SetTrigger(std::string_view name)
{
    // Stays set until a transition that tests it is taken or ResetTrigger clears it.
    if (int i = ParameterOfType(name, Parameter::Type::TRIGGER); i >= 0)
        m_values[i] = 1.0f;
}

void Animator::ResetTrigger(std::string_view name)
{
    if (int i = ParameterOfType(name, Parameter::Type::TRIGGER); i >= 0)
        m_values[i] = 0.0f;
}

bool Animator::HasParameter(std::string_view name) const
{
    return m_controller && m_controller->FindParameter(name) >= 0;
}

// ---------------------------------------------------------------- states

void Animator::Play(std::string_view state, int layer, float normalizedTime)
{
    PlayByHash(NameHash(state), layer, normalizedTime);
}

void Animator::PlayByHash(int stateHash, int layer, float normalizedTime)
{
    EnsureRuntime();
    if (!m_controller)
        return;
    // A negative layer means each layer in turn, ending at the first that has the state.
    for (int l = 0; l < LayerCount(); ++l)
    {
        if (layer >= 0 && l != layer)
            continue;
        const int state = m_controller->FindStateByHash(l, stateHash);
        if (state < 0)
            continue;
        LayerRun& run = m_layers[l];
        // Both times start equal, so no stretch counts as played yet. The final true marks the
        // state as fresh, which lets an event exactly at the start fire.
        run.m_current = Playing{state, normalizedTime, normalizedTime, true};
        run.m_fading = false;
        return;
    }
}

void Animator::CrossFade(std::string_view state, float seconds, int layer, float normalizedTime)
{
    // Pose divides by the fade's duration, so a fade without length must become a plain jump.
    if (seconds <= 0.0f)
        return Play(state, layer, normalizedTime);
    EnsureRuntime();
    if (!m_controller)
        return;
    for (int l = 0; l < LayerCount(); ++l)
    {
        // A layer that was not asked for is treated like one that lacks the state.
        const int s = layer >= 0 && l != layer ? -1 : m_controller->FindState(l, state);
        if (s < 0)
            continue;
        LayerRun& run = m_layers[l];
        // If a fade is already running, its target is dropped and the new fade starts from the
        // state still held as current.
        run.m_next = Playing{s, normalizedTime, normalizedTime, true};
        run.m_fading = true;
        run.m_fadeDuration = seconds;
        run.m_fadeElapsed = 0.0f;
        return;
    }
}

const AnimatorController::State* Animator::StateOf(int layer, const Playing& playing) const
{
    EnsureRuntime();
    if (!m_controller || layer < 0 || layer >= LayerCount() || playing.m_state < 0)
        return nullptr;
    return &m_controller->Layers()[layer].m_states[playing.m_state];
}

// Does two jobs: it fills weights with one entry for each motion and returns the weighted sum of
// the clip lengths. Lengths 1 and 2 with weights 0.25 and 0.75 give 0.25 + 1.5 = 1.75. Some
// callers need only the weights. Without a blend parameter each motion counts fully.
float Animator::StateLength(const AnimatorController::State& state, std::vector<float>& weights) const
{
    if (state.m_blendParameter >= 0)
        AnimatorController::BlendWeights(state, m_values[state.m_blendParameter], weights);
    else
        weights.assign(state.m_motions.size(), 1.0f);
    float length = 0.0f;
    for (size_t i = 0; i < state.m_motions.size(); ++i)
        length += weights[i] * state.m_motions[i].m_clip->Length();
    return length;
}

Animator::StateInfo Animator::InfoOf(int layer, const Playing& playing) const
{
    StateInfo info;
    const AnimatorController::State* state = StateOf(layer, playing);
    if (!state)
        return info;
    info.m_nameHash = state->m_nameHash;
    info.m_name = state->m_name;
    info.m_length = StateLength(*state, m_weights);
    // Not wrapped for loops: 2.25 is a quarter into the third pass.
    info.m_normalizedTime = static_cast<float>(playing.m_time);
    info.m_speed = state->m_speed;
    info.m_loop = state->m_loop;
    return info;
}

Animator::StateInfo Animator::CurrentStateInfo(int layer) const
{
    EnsureRuntime();
    return layer >= 0 && layer < LayerCount() ? InfoOf(layer, m_layers[layer].m_current) : StateInfo{};
}

Animator::StateInfo Animator::NextStateInfo(int layer) const
{
    return IsInTransition(layer) ? InfoOf(layer, m_layers[layer].m_next) : StateInfo{};
}

bool Animator::IsInTransition(int layer) const
{
    EnsureRuntime();
    return layer >= 0 && layer < LayerCount() && m_layers[layer].m_fading;
}

bool Animator::HasState(int layer, int stateHash) const
{
    return m_controller && m_controller->FindStateByHash(layer, stateHash) >= 0;
}

int Animator::LayerCount() const
{
    EnsureRuntime();
    return static_cast<int>(m_layers.size());
}

float Animator::LayerWeight(int layer) const
{
    return layer >= 0 && layer < LayerCount() ? m_layers[layer].m_weight : 0.0f;
}

void Animator::SetLayerWeight(int layer, float weight)
{
    // On layer 0 the weight is stored but does not change the pose, as Pose applies that layer in
    // full.
    if (layer >= 0 && layer < LayerCount())
        m_layers[layer].m_weight = std::clamp(weight, 0.0f, 1.0f);
}

// ---------------------------------------------------------------- update

void Animator::Update(float deltaTime)
{
    EnsureRuntime();
    if (!m_controller)
        return;
    // The collected events are raw pointers into this controller's clips, so it has to live until
    // the last one has fired.
    const std::shared_ptr<const AnimatorController> keep = m_controller; // events may swap it
    const float step = deltaTime * m_speed;
    std::vector<const AnimationClip::Event*> events;
    for (int l = 0; l < LayerCount(); ++l)
    {
        LayerRun& run = m_layers[l];
        const auto& states = m_controller->Layers()[l].m_states;
        Advance(run.m_current, states[run.m_current.m_state], step, events);
        if (run.m_fading)
        {
            Advance(run.m_next, states[run.m_next.m_state], step, events);
            // Counts the size of the step, so a fade also completes when the animator plays
            // backwards.
            run.m_fadeElapsed += std::abs(step);
            if (run.m_fadeElapsed >= run.m_fadeDuration)
            {
                // The new state keeps the time it reached during the fade and so carries on
                // without a jump.
                run.m_current = run.m_next;
                run.m_fading = false;
            }
        }
        // A running fade blocks transitions, yet the update that ends one may already start the
        // next.
        if (!run.m_fading)
            TakeTransition(l);
    }
    // Posing comes before the events, so their handlers find the objects in this update's pose. A
    // state they start shows from the next update on.
    Pose();
    for (const AnimationClip::Event* e : events)
    {
        // A handler may have destroyed this animator, and the remaining events must not run on it.
        if (IsDestroyed())
            break;
        e->Invoke(GetObject());
    }
}

void Animator::Advance(Playing& playing, const AnimatorController::State& state, float step,
                       std::vector<const AnimationClip::Event*>& events)
{
    // Also fills m_weights, which the event loop below reads. The length turns seconds into
    // normalized time: a step of 0.5 at state speed 1 in a state of length 2 adds 0.25.
    const float length = StateLength(state, m_weights);
    playing.m_previous = playing.m_time;
    if (length <= MIN_LENGTH)
        playing.m_time = 1.0; // nothing to play: done at once
    else
        playing.m_time += step * state.m_speed / length;
    // There is no upper limit: time runs on past 1 in a state that does not loop, so an exit time
    // above 1 can still be reached. Accumulate clamps it for sampling.
    if (!state.m_loop && playing.m_time < 0.0)
        playing.m_time = 0.0;
    // Motions without weight in the blend are not heard, so their events stay silent.
    for (size_t i = 0; i < state.m_motions.size(); ++i)
        if (m_weights[i] > 0.0f)
            CollectEvents(*state.m_motions[i].m_clip, playing.m_previous, playing.m_time, state.m_loop,
                          playing.m_fresh, events);
    playing.m_fresh = false;
}

bool Animator::Passes(const AnimatorController::Transition& transition, const Playing& playing,
                      const AnimatorController::State& state) const
{
    // A negative exit time means that only the conditions decide.
    if (transition.m_exitTime >= 0.0f)
    {
        const double e = transition.m_exitTime;
        // With e = 0.75, a move from 0.7 to 0.8 takes the floor from -1 to 0 and passes; from 0.8
        // to 0.9 it stays 0 and fails. An exit time of 1 or more, or a state that does not loop,
        // is instead met from that moment on.
        if (state.m_loop && e < 1.0)
        {
            // Once per loop: some k + e lies in (previous, time].
            if (std::floor(playing.m_time - e) <= std::floor(playing.m_previous - e))
                return false;
        }
        else if (playing.m_time < e)
            return false;
    }
    // All conditions must hold, and an empty list holds by itself.
    for (const auto& c : transition.m_conditions)
    {
        const float v = m_values[c.m_parameter];
        bool holds = false;
        switch (c.m_mode)
        {
        case AnimatorController::Condition::Mode::IF:
            holds = v > 0.5f;
            break;
        case AnimatorController::Condition::Mode::IF_NOT:
            holds = v <= 0.5f;
            break;
        case AnimatorController::Condition::Mode::GREATER:
            holds = v > c.m_threshold;
            break;
        case AnimatorController::Condition::Mode::LESS:
            holds = v < c.m_threshold;
            break;
        }
        if (!holds)
            return false;
    }
    return true;
}

void Animator::TakeTransition(int layer)
{
    LayerRun& run = m_layers[layer];
    const auto& data = m_controller->Layers()[layer];
    const auto& state = data.m_states[run.m_current.m_state];
    // Transitions from any state go before the state's own, and within each list the first that
    // passes wins. A layer takes at most one in an update.
    for (const auto& t : data.m_anyState)
        if ((t.m_to != run.m_current.m_state || t.m_canTransitionToSelf) && Passes(t, run.m_current, state))
            return Start(run, t);
    for (const auto& t : state.m_transitions)
        if (Passes(t, run.m_current, state))
            return Start(run, t);
}

void Animator::Start(LayerRun& run, const AnimatorController::Transition& transition)
{
    // Only the transition taken uses up its triggers; one that was tested and failed leaves them
    // set. Layers run in order and share the values, so a trigger used by one layer is gone for
    // those after it.
    for (const auto& c : transition.m_conditions)
        if (m_controller->Parameters()[c.m_parameter].m_type == Parameter::Type::TRIGGER)
            m_values[c.m_parameter] = 0.0f;
    const Playing destination{transition.m_to, transition.m_offset, transition.m_offset, true};
    // Switching at once also keeps a zero duration away from the division in Pose.
    if (transition.m_duration <= 0.0f)
    {
        run.m_current = destination;
        return;
    }
    run.m_next = destination;
    run.m_fading = true;
    run.m_fadeDuration = transition.m_duration;
    run.m_fadeElapsed = 0.0f;
}

// ---------------------------------------------------------------- pose

const std::vector<int>& Animator::ChannelsOf(const AnimationClip& clip)
{
    // Gives one channel index for each curve, in the clip's curve order. Curves of different clips
    // with the same path and property share a channel, which is how they blend. The search runs
    // once for each clip; later calls use the stored list.
    auto found = m_clipChannels.find(&clip);
    if (found != m_clipChannels.end())
        return found->second;
    std::vector<int> channels;
    for (const auto& curve : clip.Curves())
    {
        int index = -1;
        for (size_t i = 0; i < m_channels.size(); ++i)
            if (m_channels[i].m_property == curve.m_property && m_channels[i].m_path == curve.m_path)
                index = static_cast<int>(i);
        if (index < 0)
        {
            Channel channel;
            channel.m_path = curve.m_path;
            channel.m_property = curve.m_property;
            // A channel without a target is kept all the same, so that the indices still line up
            // with the curves; Pose leaves it unwritten.
            if (Transform* target = GetTransform().Find(curve.m_path))
                channel.m_target = Ref<Component>(curve.m_property->m_find(target->GetObject()));
            index = static_cast<int>(m_channels.size());
            m_channels.push_back(std::move(channel));
        }
        channels.push_back(index);
    }
    return m_clipChannels.emplace(&clip, std::move(channels)).first->second;
}

void Animator::Accumulate(const Playing& playing, int layer, float weight)
{
    const AnimatorController::State& state = m_controller->Layers()[layer].m_states[playing.m_state];
    // Called for the weights alone. They are computed again because m_weights may hold those of
    // another state.
    StateLength(state, m_weights);
    const std::vector<float>& weights = m_weights;
    for (size_t m = 0; m < state.m_motions.size(); ++m)
    {
        const float w = weight * weights[m];
        if (w <= 0.0f)
            continue;
        const AnimationClip& clip = *state.m_motions[m].m_clip;
        // Normalized time is scaled by each clip's own length, so blended clips of different
        // lengths stay in step.
        const float time = (state.m_loop ? Frac(playing.m_time)
                                         : std::clamp(static_cast<float>(playing.m_time), 0.0f, 1.0f)) *
                           clip.Length();
        const std::vector<int>& channels = ChannelsOf(clip);
        // ChannelsOf may just have added channels, so this has to follow it.
        if (m_accumulators.size() < m_channels.size())
            m_accumulators.resize(m_channels.size());
        for (size_t c = 0; c < channels.size(); ++c)
        {
            const auto& curve = clip.Curves()[c];
            Accumulator& acc = m_accumulators[channels[c]];
            AnimatedValue v = curve.Sample(time);
            switch (curve.m_property->m_kind)
            {
            case Kind::ROTATION:
                // q and -q are the same rotation, but added with opposite signs they would cancel
                // out.
                if (acc.m_weight > 0.0f && glm::dot(acc.m_value, v) < 0.0f)
                    v = -v; // the same rotation on the near side
                acc.m_value += v * w;
                break;
            case Kind::BOOL:
                // Switches cannot be averaged, so the one with the largest weight wins; on a tie
                // the earlier one stays.
                if (w > acc.m_best)
                {
                    acc.m_best = w;
                    acc.m_value = v;
                }
                break;
            default:
                acc.m_value += v * w;
                break;
            }
            acc.m_weight += w;
        }
    }
}

void Animator::Pose()
{
    for (int l = 0; l < LayerCount(); ++l)
    {
        const LayerRun& run = m_layers[l];
        const float layerWeight = l == 0 ? 1.0f : run.m_weight;
        if (layerWeight <= 0.0f)
            continue;
        // Each layer is summed on its own before it is laid over those below.
        std::fill(m_accumulators.begin(), m_accumulators.end(), Accumulator{});
        // With 0.1 s of a 0.4 s fade gone, the next state weighs 0.25 and the current one 0.75.
        const float fade =
            run.m_fading ? std::clamp(run.m_fadeElapsed / run.m_fadeDuration, 0.0f, 1.0f) : 0.0f;
        Accumulate(run.m_current, l, 1.0f - fade);
        if (run.m_fading)
            Accumulate(run.m_next, l, fade);
        // Sized only now, because Accumulate may have added channels. Flags set by lower layers
        // survive the resize.
        m_pose.resize(m_channels.size());
        m_posed.resize(m_channels.size(), 0);
        for (size_t c = 0; c < m_accumulators.size(); ++c)
        {
            const Accumulator& acc = m_accumulators[c];
            // After a Rebind there can be more accumulators than channels. The surplus has no
            // weight and is skipped here, before m_channels is indexed.
            if (acc.m_weight <= 0.0f)
                continue;
            const AnimatableProperty& property = *m_channels[c].m_property;
            AnimatedValue value = acc.m_value;
            // The sum of weighted quaternions needs only its direction, so normalizing replaces
            // the division. Other values become a weighted mean: 6 at weight 0.3 adds up to 1.8,
            // and 1.8 / 0.3 is 6 again.
            if (property.m_kind == Kind::ROTATION)
                value = FromRotation(glm::normalize(ToRotation(value)));
            else if (property.m_kind != Kind::BOOL)
                value /= acc.m_weight;
            // How much of the result this layer decides: layer weight 0.5 with curves covering 0.6
            // gives 0.3. The cap matters when several motions each count fully.
            const float share = layerWeight * std::min(acc.m_weight, 1.0f);
            // A higher layer blends over what the lower ones left. The first layer to reach a
            // channel has nothing below it, so its missing share comes from the object's current
            // value if that can be read.
            if (m_posed[c])
                m_pose[c] = Mix(property.m_kind, m_pose[c], value, share);
            else
            {
                Component* target = m_channels[c].m_target.Get();
                if (share < FULL && property.m_get && target)
                    value = Mix(property.m_kind, property.m_get(*target), value, share);
                m_pose[c] = value;
                m_posed[c] = 1;
            }
        }
    }
    // Targets are written once, after the last layer, so setters do not see the values in between.
    // Clearing the flags readies them for the next pose.
    for (size_t c = 0; c < m_posed.size(); ++c)
    {
        if (!m_posed[c])
            continue;
        m_posed[c] = 0;
        if (Component* target = m_channels[c].m_target.Get())
            m_channels[c].m_property->m_set(*target, m_pose[c]);
    }
}

// ---------------------------------------------------------------- data

void Animator::Register(TypeRegistry& registry)
{
    registry.Enum<UpdateMode>({{"SCALED", UpdateMode::SCALED}, {"UNSCALED", UpdateMode::UNSCALED}});
    // The operations listed are those that data can call by name, for example from a clip's event.
    registry.Component<Animator>("Animator")
        .Field("m_controller", &Animator::m_controller)
        .Field("m_updateMode", &Animator::m_updateMode)
        .Field("m_speed", &Animator::m_speed)
        .Field("m_keepStateOnDisable", &Animator::m_keepStateOnDisable)
        .Operation("Play", &Animator::PlayState)
        .Operation("SetTrigger", &Animator::SetTriggerByName)
        .Operation("ResetTrigger", &Animator::ResetTriggerByName);
}

} // namespace platform::animation
