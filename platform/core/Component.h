#pragma once

#include "platform/core/Ref.h"
#include "platform/core/Reflected.h"

#include <cstdint>
#include <string>

namespace platform
{

class Object;
class Transform;
class Engine;
class Collider;
class Sequence;
struct SequenceId;

// Base of everything attached to an object. The engine calls the hooks below in the frame order of
// the engine (see Engine.h); a component of an inactive object gets no calls at all.
class Component : public Reflected
{
public:
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    Object& GetObject() const { return *m_object; }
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
    virtual void OnUpdate() {}
    virtual void OnPhysicsStep() {}
    virtual void OnLateUpdate() {}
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
    friend class PhysicsWorld; // delivers trigger notices

    Object* m_object = nullptr;
    uint32_t m_handleIndex = 0;
    bool m_enabled = true;
    bool m_created = false;     // creation step has run
    bool m_live = false;        // enable has run and disable has not
    bool m_started = false;
    bool m_destroyed = false;   // destruction carried out (hooks ran, reads as absent)
    bool m_destroyRequested = false;
    bool m_dispatched = true; // takes part in update, physics-step and late-update dispatch
    size_t m_dispatchIndex = 0;
};

} // namespace platform
