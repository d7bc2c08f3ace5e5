#pragma once

#include "platform/animation/AnimatorController.h"
#include "platform/core/Component.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace platform::animation
{

class AnimationSystem;

// Plays a controller's state machine on the objects below its own object. Advanced once a frame in
// the animation phase (after the timed sequences), in scaled or unscaled time; that update moves the
// states on, takes the transitions that are due, poses the objects and then fires the clip events it
// passed (of every clip with weight in a blend or cross-fade). Curve targets are looked up by path the
// first time a clip is sampled; call Rebind after adding objects a clip should reach. Disabling the
// animator (or its object) resets states and parameters to the controller's defaults unless
// m_keepStateOnDisable is set.
class Animator : public Component
{
public:
    enum class UpdateMode
    {
        SCALED,   // game time: stands still while the time scale is 0
        UNSCALED, // real time: for UI that animates while the game is paused
    };

    struct StateInfo
    {
        int m_nameHash = 0;
        std::string_view m_name;       // valid while the controller is
        float m_normalizedTime = 0.0f; // 1 = one pass; keeps growing while a state stays or loops
        float m_length = 0.0f;         // seconds of one pass (a blend: the weighted lengths)
        float m_speed = 1.0f;
        bool m_loop = false;
        bool IsName(std::string_view name) const { return m_nameHash == NameHash(name); }
    };

    static void Register(TypeRegistry& registry);
    static int StringToHash(std::string_view name) { return NameHash(name); }

    const std::shared_ptr<const AnimatorController>& Controller() const { return m_controller; }
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // Unknown names and parameters of another type are ignored; reading them gives false or 0.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Switches to a state at once, at a normalized time; layer -1 is the first layer that holds it. An
    // unknown state does nothing.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    void PlayByHash(int stateHash, int layer = -1, float normalizedTime = 0.0f);
    // Fades into a state over seconds of animator time.
    void CrossFade(std::string_view state, float seconds, int layer = -1, float normalizedTime = 0.0f);

    // During a cross-fade the current state is the one faded out; the next state the one faded in.
    StateInfo CurrentStateInfo(int layer = 0) const;
    StateInfo NextStateInfo(int layer = 0) const;
    bool IsInTransition(int layer = 0) const;
    bool HasState(int layer, int stateHash) const;
    int LayerCount() const;
    float LayerWeight(int layer) const;
    void SetLayerWeight(int layer, float weight);

    float Speed() const { return m_speed; }
    void SetSpeed(float speed) { m_speed = speed; }
    UpdateMode GetUpdateMode() const { return m_updateMode; }
    void SetUpdateMode(UpdateMode mode) { m_updateMode = mode; }
    bool KeepsStateOnDisable() const { return m_keepStateOnDisable; }
    void SetKeepStateOnDisable(bool keep) { m_keepStateOnDisable = keep; }

    // Advances by deltaTime seconds now, as the animation phase does.
    void Update(float deltaTime);
    // Forgets which objects the curves drive; the next update looks them up by path again.
    void Rebind();

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;

    struct Playing
    {
        int m_state = -1;
        double m_time = 0.0;     // normalized
        double m_previous = 0.0; // before the last advance
        bool m_fresh = true;     // not advanced yet: events at the start time still fire
    };
    struct LayerRun
    {
        Playing m_current;
        Playing m_next;
        bool m_fading = false;
        float m_fadeDuration = 0.0f;
        float m_fadeElapsed = 0.0f;
        float m_weight = 1.0f;
    };
    struct Channel
    {
        std::string m_path;
        const AnimatableProperty* m_property = nullptr;
        Ref<Component> m_target;
    };
    struct Accumulator
    {
        AnimatedValue m_value{0.0f};
        float m_weight = 0.0f;
        float m_best = 0.0f; // switches: the heaviest contribution wins
    };

    void EnsureRuntime() const;
    void ResetRuntime() const;
    int ParameterOfType(std::string_view name, AnimatorController::Parameter::Type type) const;
    const AnimatorController::State* StateOf(int layer, const Playing& playing) const;
    // Seconds of one pass at the current parameters; weights receives each motion's share.
    float StateLength(const AnimatorController::State& state, std::vector<float>& weights) const;
    StateInfo InfoOf(int layer, const Playing& playing) const;
    void Advance(Playing& playing, const AnimatorController::State& state, float step,
                 std::vector<const AnimationClip::Event*>& events);
    void TakeTransition(int layer);
    bool Passes(const AnimatorController::Transition& transition, const Playing& playing,
                const AnimatorController::State& state) const;
    void Start(LayerRun& run, const AnimatorController::Transition& transition);
    void Pose();
    void Accumulate(const Playing& playing, int layer, float weight);
    const std::vector<int>& ChannelsOf(const AnimationClip& clip);
    void PlayState(const std::string& state) { Play(state); }
    void SetTriggerByName(const std::string& name) { SetTrigger(name); }
    void ResetTriggerByName(const std::string& name) { ResetTrigger(name); }

    // Data.
    std::shared_ptr<const AnimatorController> m_controller;
    UpdateMode m_updateMode = UpdateMode::SCALED;
    float m_speed = 1.0f;
    bool m_keepStateOnDisable = false;

    // Run time, built on first use for the current controller.
    mutable const AnimatorController* m_runtimeFor = nullptr;
    mutable std::vector<LayerRun> m_layers;
    mutable std::vector<float> m_values;
    mutable std::vector<float> m_weights; // scratch
    std::vector<Channel> m_channels;
    std::unordered_map<const AnimationClip*, std::vector<int>> m_clipChannels;
    std::vector<Accumulator> m_accumulators;
    std::vector<AnimatedValue> m_pose;
    std::vector<uint8_t> m_posed;
    AnimationSystem* m_system = nullptr;
    size_t m_systemSlot = 0;
};

} // namespace platform::animation
