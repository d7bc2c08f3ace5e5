#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/Ref.h"
#include "platform/data/LayerTable.h"

#include <LinearMath/btTransform.h>

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

class btBroadphaseProxy;
class btCollisionObject;
class btCollisionShape;
class btConvexShape;
class btDbvtBroadphase;
class btDefaultCollisionConfiguration;
class btDiscreteDynamicsWorld;
class btSequentialImpulseConstraintSolver;

namespace platform
{

class Collider;
class ConfigurableJoint;
class Engine;
class Object;
class Rigidbody;

struct RaycastHit
{
    glm::vec3 m_point{0.0f};
    glm::vec3 m_normal{0.0f};
    float m_distance = 0.0f;
    // Read as absent once the collider (or body) is gone.
    Ref<Collider> m_collider;
    Ref<Rigidbody> m_rigidbody; // the body the collider belongs to, if any
};

// Where a body touches a collider, as the last step left it.
struct ContactPoint
{
    glm::vec3 m_point{0.0f};  // on the other collider
    glm::vec3 m_normal{0.0f}; // out of the other collider, towards the body
    float m_distance = 0.0f;  // apart; below zero when they overlap
    Ref<Collider> m_collider; // the other side
};

// The one dynamics world of all loaded scenes: gravity (0, -9.81, 0), stepped once per fixed step
// after the components' physics-step hooks, then the trigger notices of that step.
//
// Triggers. After each step the pairs of colliders that overlap, of which one is a trigger and at least
// one belongs to a body, and whose layers collide, are compared with those of the previous step: a new
// pair gets one enter, a gone one one exit. Each side is told with the other side's collider: the
// components of the collider's object and, when it is another object, of its body's object.
// A collider that leaves the world (disabled, its object deactivated or destroyed) ends its pairs at
// that moment: the exits go out at once, with the leaving collider still readable, to every component
// that is still active and enabled and whose object is not being destroyed; the leaving side's own
// components are thereby only told when they stay (a collider switched off alone). Re-enabled inside
// a trigger, it gets a fresh enter at the next step.
class PhysicsWorld : public EngineSystem
{
public:
    enum class TriggerHits
    {
        COLLIDE,
        IGNORE
    };

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    void PhysicsStep(double step) override;

    // The nearest collider on one of the mask's layers along the ray, within maxDistance.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& out, TriggerHits triggers = TriggerHits::COLLIDE);

    // The contacts the last step left between the body and solid colliders on the mask's layers, as
    // many as fit in out; returns how many were written.
    size_t Contacts(const Rigidbody& body, uint32_t layerMask, std::span<ContactPoint> out) const;

    glm::vec3 Gravity() const;
    void SetGravity(const glm::vec3& gravity);

private:
    friend class Rigidbody;
    friend class Collider;
    friend class ConfigurableJoint;
    class Dispatcher;
    class Dynamics;
    class PairFilter;

    // A solid or trigger collider of a trigger pair, at its frame in the world.
    struct TriggerPart
    {
        Collider* m_collider;
        const btTransform* m_world;
    };

    struct Side
    {
        Collider* m_collider;
        Object* m_bodyObject; // nullptr, or the object of its body when that is another object
    };

    // Called by the components as they enter and leave the world.
    void Add(Rigidbody& body);
    void Remove(Rigidbody& body, bool live);
    void Add(Collider& collider);
    void Remove(Collider& collider, bool live);
    void Add(ConfigurableJoint& joint);
    void Remove(ConfigurableJoint& joint);
    void MarkDirty(Rigidbody& body);
    void MarkDirty(Collider& collider);
    void MarkDirty(ConfigurableJoint& joint);

    // Structural changes since the last step reach the simulation.
    void Flush();
    void Rehome(Collider& collider);
    void Rebuild(Rigidbody& body);
    void Rebuild(ConfigurableJoint& joint);
    void DropConstraint(ConfigurableJoint& joint);
    void PlaceOwnObject(Collider& collider, const btTransform& world);
    // After a body was placed by hand: bounds, its triggers and the pose it has written.
    void Teleported(Rigidbody& body);

    void DetectChanges();
    void SyncPoses(double step);
    void ApplyQueued(double step);
    void WriteBack();
    void UpdateTriggers();
    void RefitEscaped();
    bool Noticed(const Collider& a, const Collider& b) const;
    static Side SideOf(Collider& collider);
    void Deliver(const Side& a, const Side& b, bool enter);

    // Removes an item from a list whose items know their index in it.
    template <class T> static void EraseFromSlots(std::vector<T*>& list, T& item)
    {
        T* last = list.back();
        list[item.m_slot] = last;
        last->m_slot = item.m_slot;
        list.pop_back();
    }

    uint32_t CollidesMask(int layer) const { return m_layerMasks[layer & (LayerTable::COUNT - 1)]; }
    static bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b);

    static PhysicsWorld* s_current;

    Engine& m_engine;
    std::unique_ptr<btDefaultCollisionConfiguration> m_configuration;
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_broadphase;
    std::unique_ptr<PairFilter> m_filter;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::array<uint32_t, LayerTable::COUNT> m_layerMasks{};

    std::vector<Rigidbody*> m_bodies;
    std::vector<Collider*> m_colliders;
    std::vector<ConfigurableJoint*> m_joints;
    std::vector<Rigidbody*> m_dirtyBodies;
    std::vector<Collider*> m_dirtyColliders;
    std::vector<ConfigurableJoint*> m_dirtyJoints;
    // Shapes of colliders that left a body, kept until the body is rebuilt without them.
    std::vector<std::unique_ptr<btConvexShape>> m_retiredShapes;
    std::unordered_map<uint32_t, Collider*> m_byId;
    uint32_t m_nextId = 1;
    int m_triggerCount = 0;
    std::vector<uint64_t> m_pairs; // noticed overlapping pairs of collider ids, low id in the high half
    uint64_t m_triggerPass = 0;    // trigger passes so far
    bool m_layersChanged = false;  // the collision matrix changed since the last trigger pass
    // The trigger pass's working lists, kept for their capacity.
    std::vector<uint64_t> m_overlapping;
    std::vector<TriggerPart> m_partsA, m_partsB;
};

} // namespace platform
