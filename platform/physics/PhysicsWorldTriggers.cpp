/*
 * Works out which colliders overlap a trigger after a step and tells their objects about entering
 * and leaving. Broadphase pairs give the candidates, an exact shape test confirms them, and the
 * resulting keys are compared with those remembered in m_pairs. Exits are delivered before enters.
 * Handlers run in the middle of this and may change the world, so state is checked again between
 * notices.
 */
#include "platform/physics/PhysicsWorldDetail.h"

#include "platform/core/Object.h"

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>

#include <iterator>

namespace platform
{

using namespace physics_detail;

namespace
{
// The smaller id goes into the high half, so the order of the sides does not matter: (7, 3) and
// (3, 7) both give 0x300000007.
uint64_t PairKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
}

// GJK finds the distance between separate shapes and EPA the depth of penetrating ones, which
// comes out negative. Shapes at a distance of exactly zero do not count as overlapping.
bool ShapesOverlap(const btConvexShape* a, const btTransform& ta, const btConvexShape* b,
                   const btTransform& tb)
{
    btVoronoiSimplexSolver simplex;
    btGjkEpaPenetrationDepthSolver depth;
    btGjkPairDetector gjk(a, b, &simplex, &depth);
    btDiscreteCollisionDetectorInterface::ClosestPointInput input;
    input.m_transformA = ta;
    input.m_transformB = tb;
    btPointCollector result;
    gjk.getClosestPoints(input, result, nullptr);
    return result.m_hasResult && result.m_distance < 0;
}
} // namespace

// Repeats the broadphase rules for single colliders, since a body's pair was let through on the
// combined layers of all its solid colliders.
bool PhysicsWorld::Noticed(const Collider& a, const Collider& b) const
{
    if (!a.m_isTrigger && !b.m_isTrigger)
        return false;
    if (!a.m_body && !b.m_body)
        return false;
    if (a.m_body == b.m_body)
        return false;
    return (CollidesMask(a.m_layer) >> b.m_layer) & 1u;
}

// The body's object is left null when the collider sits on that same object, which would otherwise
// be told twice.
PhysicsWorld::Side PhysicsWorld::SideOf(Collider& collider)
{
    Object* bodyObject = collider.m_body ? &collider.m_body->GetObject() : nullptr;
    return Side{&collider, bodyObject == &collider.GetObject() ? nullptr : bodyObject};
}

void PhysicsWorld::UpdateTriggers()
{
    // With no triggers left the pass still runs while pairs are remembered, so that they can end.
    if (m_triggerCount == 0 && m_pairs.empty())
        return;
    // Bounds as they are after the step, so the pairs below are this step's.
    m_world->updateAabbs();
    struct Part
    {
        Collider* m_collider;
        btTransform m_world;
    };
    // Splits a collision object into placed colliders. A body gives one part for each solid
    // collider, at the body's pose times the collider's frame in it; its triggers are skipped
    // because they have collision objects of their own.
    auto parts = [](const btCollisionObject* o, std::vector<Part>& out)
    {
        out.clear();
        if (o->getUserIndex() == OWNER_COLLIDER)
        {
            out.push_back({static_cast<Collider*>(o->getUserPointer()), o->getWorldTransform()});
            return;
        }
        const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
        for (Collider* c : body->m_colliders)
            if (!c->m_isTrigger)
                out.push_back({c, o->getWorldTransform() * c->m_inBody});
    };
    std::vector<uint64_t> now;
    std::vector<Part> a, b;
    btBroadphasePairArray& pairs = m_world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!Dispatcher::IsTrigger(oa) && !Dispatcher::IsTrigger(ob))
            continue;
        parts(oa, a);
        parts(ob, b);
        for (const Part& pa : a)
            for (const Part& pb : b)
                if (Noticed(*pa.m_collider, *pb.m_collider) &&
                    ShapesOverlap(pa.m_collider->m_shape.get(), pa.m_world, pb.m_collider->m_shape.get(),
                                  pb.m_world))
                    now.push_back(PairKey(pa.m_collider->m_id, pb.m_collider->m_id));
    }
    // The set operations need sorted input, and m_pairs had its enters appended unsorted after the
    // last comparison. With m_pairs {1, 2} and now {2, 3}, exits is {1}, enters {3} and kept {2}.
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
    std::sort(m_pairs.begin(), m_pairs.end());
    std::vector<uint64_t> exits, enters, kept;
    std::set_difference(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(exits));
    std::set_difference(now.begin(), now.end(), m_pairs.begin(), m_pairs.end(), std::back_inserter(enters));
    std::set_intersection(m_pairs.begin(), m_pairs.end(), now.begin(), now.end(), std::back_inserter(kept));
    m_pairs = std::move(kept);

    // Sides are read before any notice: a handler may switch colliders off or on.
    struct Event
    {
        uint64_t m_key;
        Side m_a, m_b;
    };
    auto events = [&](const std::vector<uint64_t>& keys)
    {
        std::vector<Event> out;
        // The high half of the key is the first id and the narrowing cast keeps the low half. Both
        // ids must still be in m_byId, as at() throws for a missing one.
        for (uint64_t key : keys)
            out.push_back({key, SideOf(*m_byId.at(uint32_t(key >> 32))), SideOf(*m_byId.at(uint32_t(key)))});
        return out;
    };
    std::vector<Event> exitEvents = events(exits);
    std::vector<Event> enterEvents = events(enters);
    for (const Event& e : exitEvents)
        Deliver(e.m_a, e.m_b, false);
    for (const Event& e : enterEvents)
    {
        // Skipped when a side left the world (or left and came back) during an earlier notice.
        if (e.m_a.m_collider->m_id != uint32_t(e.m_key >> 32) || e.m_b.m_collider->m_id != uint32_t(e.m_key))
            continue;
        // Recorded only after the check above, so an enter that was skipped does not cause an exit
        // later.
        m_pairs.push_back(e.m_key);
        Deliver(e.m_a, e.m_b, true);
    }
}

// Tells up to four objects: each side's collider object, then its body's object if that is another
// one. Each is handed the opposite collider.
void PhysicsWorld::Deliver(const Side& a, const Side& b, bool enter)
{
    auto tell = [enter](Object* object, Collider& other)
    {
        if (!object || !object->IsActiveInHierarchy() || object->IsDestroyRequested())
            return;
        // Works on a copy of the list, since a handler may add or remove components while it is
        // being walked.
        std::vector<Component*> components;
        for (const auto& c : object->Components())
            components.push_back(c.get());
        for (Component* c : components)
        {
            // Asked again before each component, because an earlier handler may have disabled it
            // or requested the object's destruction.
            if (!c->IsActiveAndEnabled() || object->IsDestroyRequested())
                continue;
            if (enter)
                c->OnTriggerEnter(other);
            else
                c->OnTriggerExit(other);
        }
    };
    tell(&a.m_collider->GetObject(), *b.m_collider);
    tell(a.m_bodyObject, *b.m_collider);
    tell(&b.m_collider->GetObject(), *a.m_collider);
    tell(b.m_bodyObject, *a.m_collider);
}

} // namespace platform
