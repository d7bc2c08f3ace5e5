/*
 * Shared pieces for the physics tests: an engine that runs one physics step per frame, short
 * builders for objects with boxes and bodies, and two components that observe the simulation. A
 * test builds its objects, runs frames, and then reads transforms, bodies or the trigger log.
 */
#pragma once

#include "PlatformTestEngine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <functional>
#include <string>
#include <vector>

namespace physics_test
{

using platform::BoxCollider;
using platform::CapsuleCollider;
using platform::Collider;
using platform::ConfigurableJoint;
using platform::Object;
using platform::PhysicsWorld;
using platform::Rigidbody;
using platform::SphereCollider;

// A headless engine whose frames last one physics step each.
struct StepEngine : PlatformTestEngine
{
    explicit StepEngine(std::filesystem::path dataDir = AISLEMOB_DATA_DIR)
        : PlatformTestEngine(std::move(dataDir))
    {
        // Frames(n) then advances the simulation by n steps, so tests can work out expected speeds
        // and distances from n.
        m_engine.SetFrameTime(platform::Time::FIXED_STEP);
    }
    PhysicsWorld& World() { return *m_engine.FindSystem<PhysicsWorld>(); }
};

// The position is relative to the parent when there is one, and a world position otherwise.
inline Object* Make(PlatformTestEngine& e, const std::string& name, const glm::vec3& position,
                    platform::Transform* parent = nullptr)
{
    Object* o = e->CreateObject(name, parent);
    if (parent)
        o->GetTransform().SetLocalPosition(position);
    else
        o->GetTransform().SetPosition(position);
    return o;
}

// The size is the full edge length, not half of it as in Bullet's box shapes.
inline BoxCollider* AddBox(Object* o, const glm::vec3& size = glm::vec3(1.0f), bool trigger = false)
{
    auto* box = o->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return box;
}

inline Rigidbody* AddBody(Object* o, float mass = 1.0f, bool gravity = true)
{
    auto* body = o->AddComponent<Rigidbody>();
    body->SetMass(mass);
    body->SetUseGravity(gravity);
    return body;
}

// A static floor whose top is at y = 0.
inline Object* Floor(PlatformTestEngine& e)
{
    Object* floor = Make(e, "Floor", glm::vec3(0.0f, -0.5f, 0.0f));
    AddBox(floor, glm::vec3(100.0f, 1.0f, 100.0f));
    return floor;
}

// Runs a callback in every physics step, before the world steps.
class StepHook : public platform::Component
{
public:
    std::function<void()> m_onStep;

protected:
    void OnPhysicsStep(float /*step*/) override
    {
        // The hook is added before its callback is assigned, and calling an empty std::function
        // throws.
        if (m_onStep)
            m_onStep();
    }
};

// Writes every trigger notice its object receives, as "object enter|exit other-collider's-object".
class TriggerLog : public platform::Component
{
public:
    struct Entry
    {
        std::string m_text;
        glm::vec3 m_otherPosition; // where the other collider's object was at the notice
    };
    // Shared by the logs of all objects and kept between tests in one process, so counts include
    // old entries until a test clears it.
    static inline std::vector<Entry> s_entries;

    static int Count(const std::string& text)
    {
        int n = 0;
        for (const Entry& e : s_entries)
            n += e.m_text == text ? 1 : 0;
        return n;
    }
    // Gives the first match, or nullptr. The pointer is into s_entries, so the next notice may
    // invalidate it.
    static const Entry* Find(const std::string& text)
    {
        for (const Entry& e : s_entries)
            if (e.m_text == text)
                return &e;
        return nullptr;
    }

protected:
    void OnTriggerEnter(Collider& other) override { Note("enter", other); }
    void OnTriggerExit(Collider& other) override { Note("exit", other); }

private:
    void Note(const char* what, Collider& other)
    {
        // Names and position are copied now, so the entry still holds after the other object has
        // moved or gone.
        s_entries.push_back({GetObject().Name() + " " + what + " " + other.GetObject().Name(),
                             other.GetTransform().Position()});
    }
};

} // namespace physics_test
