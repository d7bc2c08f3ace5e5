#include "platform/physics/PhysicsWorldDetail.h"

#include "platform/core/Object.h"
#include "platform/physics/PhysicsBroadphase.h"

#include <iterator>

namespace platform
{

using namespace physics_detail;

namespace
{
uint64_t PairKey(uint32_t a, uint32_t b)
{
    return a < b ? (uint64_t(a) << 32) | b : (uint64_t(b) << 32) | a;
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

// After the step, a body whose bounds left its broadphase leaf is refitted: the leaves then hold every
// body's bounds as the step left them, so the broadphase's pairs hold every overlap of this step. The
// others keep their leaves until the next step refits them from its start.
void PhysicsWorld::RefitEscaped()
{
    for (Rigidbody* b : m_bodies)
    {
        btRigidBody* body = b->m_body.get();
        if (!body || !body->isActive() || !body->getBroadphaseHandle())
            continue;
        btVector3 aabbMin, aabbMax;
        body->getCollisionShape()->getAabb(body->getWorldTransform(), aabbMin, aabbMax);
        if (!PhysicsBroadphase::Holds(body->getBroadphaseHandle(), aabbMin, aabbMax))
            m_world->updateSingleAabb(body);
    }
}

void PhysicsWorld::UpdateTriggers()
{
    ++m_triggerPass;
    if (m_triggerCount == 0 && m_pairs.empty())
        return;
    RefitEscaped();
    // A pair of colliders that are both where the last pass found them overlaps as it did then, so it
    // keeps its state without a test (unless the collision matrix changed).
    const bool keepStill = !m_layersChanged;
    m_layersChanged = false;
    std::sort(m_pairs.begin(), m_pairs.end());
    const uint64_t pass = m_triggerPass;
    auto place = [pass](Collider& c, const btTransform& world)
    {
        if (c.m_triggerPass != pass)
        {
            // A pass of 0 is none: a new shape, or never looked at.
            c.m_triggerStill =
                c.m_triggerPass != 0 && c.m_triggerPass + 1 == pass && c.m_triggerWorld == world;
            c.m_triggerWorld = world;
            c.m_triggerPass = pass;
        }
        return TriggerPart{&c, &c.m_triggerWorld};
    };
    auto parts = [&place](const btCollisionObject* o, std::vector<TriggerPart>& out)
    {
        out.clear();
        if (o->getUserIndex() == OWNER_COLLIDER)
        {
            out.push_back(place(*static_cast<Collider*>(o->getUserPointer()), o->getWorldTransform()));
            return;
        }
        const auto* body = static_cast<const Rigidbody*>(o->getUserPointer());
        for (Collider* c : body->m_colliders)
            if (!c->m_isTrigger)
                out.push_back(place(*c, o->getWorldTransform() * c->m_inBody));
    };
    std::vector<uint64_t>& now = m_overlapping;
    now.clear();
    std::vector<TriggerPart>& a = m_partsA;
    std::vector<TriggerPart>& b = m_partsB;
    btBroadphasePairArray& pairs = m_world->getPairCache()->getOverlappingPairArray();
    for (int i = 0; i < pairs.size(); ++i)
    {
        auto* oa = static_cast<const btCollisionObject*>(pairs[i].m_pProxy0->m_clientObject);
        auto* ob = static_cast<const btCollisionObject*>(pairs[i].m_pProxy1->m_clientObject);
        if (!Dispatcher::IsTrigger(oa) && !Dispatcher::IsTrigger(ob))
            continue;
        parts(oa, a);
        parts(ob, b);
        for (const TriggerPart& pa : a)
            for (const TriggerPart& pb : b)
            {
                if (!Noticed(*pa.m_collider, *pb.m_collider))
                    continue;
                const uint64_t key = PairKey(pa.m_collider->m_id, pb.m_collider->m_id);
                const bool overlap =
                    keepStill && pa.m_collider->m_triggerStill && pb.m_collider->m_triggerStill
                        ? std::binary_search(m_pairs.begin(), m_pairs.end(), key)
                        : ShapesOverlap(*pa.m_collider->m_shape, *pa.m_world, *pb.m_collider->m_shape,
                                        *pb.m_world);
                if (overlap)
                    now.push_back(key);
            }
    }
    std::sort(now.begin(), now.end());
    now.erase(std::unique(now.begin(), now.end()), now.end());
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
