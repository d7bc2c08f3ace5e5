#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Reflected.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace platform
{

class Object;
class Transform;
class Engine;
class Collider;
class Sequence;
struct SequenceId;
class TypeRegistry; // what each component type's Register takes

// The per-frame hooks a component type overrides; the engine dispatches only those (see HooksOf).
enum HookFlags : uint8_t
{
    HOOK_UPDATE = 1 << 0,
    HOOK_LATE_UPDATE = 1 << 1,
    HOOK_PHYSICS_STEP = 1 << 2,
    HOOK_APP_PAUSE = 1 << 3,
    HOOK_APP_QUIT = 1 << 4,
    HOOK_ALL = 0x1f,
};

// Base of everything attached to an object. The engine calls the hooks below in the frame order of
// the engine (see Engine.h); a component of an inactive object gets no calls at all.
class Component : public Reflected
{
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *m_object; }
    // Added to an object (and so reachable through a Ref).
    bool IsAttached() const { return m_object != nullptr; }
    Transform& GetTransform() const;
    const std::string& GetName() const;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled);
    // Enabled, on an object active in its hierarchy, and not destroyed.
    bool IsActiveAndEnabled() const;
    bool IsDestroyed() const { return m_destroyed; }
    bool IsStarted() const { return m_started; }

    // Timed sequences owned by this component: they end when this component's object is deactivated
    // or destroyed. A sequence runs until its first wait right here.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();

    uint32_t HandleIndex() const { return m_handleIndex; }

protected:
    // Lifecycle hooks, in the order the engine calls them.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    // deltaTime is the frame's scaled time; step is the fixed physics step.
    virtual void OnUpdate(float /*deltaTime*/) {}
    virtual void OnPhysicsStep(float /*step*/) {}
    virtual void OnLateUpdate(float /*deltaTime*/) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnAppPause(bool /*paused*/) {}
    virtual void OnAppQuit() {}

private:
    friend class Engine;
    friend class Object;
    friend class DataLoader;
    friend class TypeRegistry; // sets the hooks of the types it creates
    friend class PhysicsWorld; // delivers trigger notices

    Object* m_object = nullptr;
    uint32_t m_handleIndex = 0;
    bool m_enabled = true;
    bool m_created = false; // creation step has run
    bool m_live = false;    // enable has run and disable has not
    bool m_started = false;
    bool m_destroyed = false; // destruction carried out (hooks ran, reads as absent)
    bool m_destroyRequested = false;
    // Hooks this component's type overrides. Made through the typed paths (AddComponent<T>, the
    // type registry) it is exact; otherwise every hook is dispatched, which is merely slower.
    uint8_t m_hooks = HOOK_ALL;
};

namespace detail
{
// Derives from T only to name its hooks with T's access: a hook whose member pointer still belongs
// to Component is not overridden. One T cannot name (private in T) is overridden by T.
template <class T> struct HookProbe : T
{
    static constexpr uint8_t Mask()
    {
        uint8_t mask = 0;
        if constexpr (requires { &HookProbe::OnUpdate; })
            mask |=
                std::is_same_v<decltype(&HookProbe::OnUpdate), void (Component::*)(float)> ? 0 : HOOK_UPDATE;
        else
            mask |= HOOK_UPDATE;
        if constexpr (requires { &HookProbe::OnLateUpdate; })
            mask |= std::is_same_v<decltype(&HookProbe::OnLateUpdate), void (Component::*)(float)>
                        ? 0
                        : HOOK_LATE_UPDATE;
        else
            mask |= HOOK_LATE_UPDATE;
        if constexpr (requires { &HookProbe::OnPhysicsStep; })
            mask |= std::is_same_v<decltype(&HookProbe::OnPhysicsStep), void (Component::*)(float)>
                        ? 0
                        : HOOK_PHYSICS_STEP;
        else
            mask |= HOOK_PHYSICS_STEP;
        if constexpr (requires { &HookProbe::OnAppPause; })
            mask |= std::is_same_v<decltype(&HookProbe::OnAppPause), void (Component::*)(bool)>
                        ? 0
                        : HOOK_APP_PAUSE;
        else
            mask |= HOOK_APP_PAUSE;
        if constexpr (requires { &HookProbe::OnAppQuit; })
            mask |=
                std::is_same_v<decltype(&HookProbe::OnAppQuit), void (Component::*)()> ? 0 : HOOK_APP_QUIT;
        else
            mask |= HOOK_APP_QUIT;
        return mask;
    }
};
} // namespace detail

// The per-frame hooks T overrides. A final type cannot be probed and gets every hook.
template <class T> constexpr uint8_t HooksOf()
{
    static_assert(std::is_base_of_v<Component, T>);
    if constexpr (std::is_final_v<T>)
        return HOOK_ALL;
    else
        return detail::HookProbe<T>::Mask();
}

} // namespace platform
