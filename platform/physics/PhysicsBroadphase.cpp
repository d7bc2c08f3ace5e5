#include "platform/physics/PhysicsBroadphase.h"

namespace platform
{

namespace
{
// How many steps of its last motion a refitted leaf reaches ahead.
constexpr btScalar LOOKAHEAD_STEPS = 6;

// Every overlap a refitted leaf's query finds becomes a pair (the pair cache's filter still has its
// say), except with the leaves its old volume already overlapped: every two leaves that overlap hold a
// pair from the moment one of them last moved, so those pairs are there (or were turned away by the
// filter, whose answer only changes when a body is rebuilt, with a new leaf). Each is still counted,
// as the library counts them, since the count sets how many pairs its clean-up looks at.
struct PairFinder : btDbvt::ICollide
{
    PairFinder(btDbvtBroadphase& broadphase, const btDbvtVolume& old) : m_broadphase(broadphase), m_old(old)
    {
    }
    void Process(const btDbvtNode* a, const btDbvtNode* b) override
    {
        if (a == b)
            return;
        ++m_broadphase.m_newpairs;
        if (!Intersect(m_old, a->volume))
            m_broadphase.m_paircache->addOverlappingPair(static_cast<btDbvtProxy*>(a->data),
                                                         static_cast<btDbvtProxy*>(b->data));
    }
    btDbvtBroadphase& m_broadphase;
    const btDbvtVolume& m_old;
};

void Unlink(btDbvtProxy* item, btDbvtProxy*& list)
{
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1])
        item->links[1]->links[0] = item->links[0];
}

void Link(btDbvtProxy* item, btDbvtProxy*& list)
{
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list)
        list->links[0] = item;
    list = item;
}
} // namespace

// As the library's, but for the reach ahead of a moving leaf.
void PhysicsBroadphase::setAabb(btBroadphaseProxy* absProxy, const btVector3& aabbMin,
                                const btVector3& aabbMax, btDispatcher*)
{
    auto* proxy = static_cast<btDbvtProxy*>(absProxy);
    btDbvtVolume aabb = btDbvtVolume::FromMM(aabbMin, aabbMax);
    const btDbvtVolume old = proxy->leaf->volume;
    bool collide = false;
    if (proxy->stage == STAGECOUNT)
    {
        // It was still long enough to be moved to the fixed set: back into the moving one.
        m_sets[1].remove(proxy->leaf);
        proxy->leaf = m_sets[0].insert(aabb, proxy);
        collide = true;
    }
    else
    {
        ++m_updates_call;
        if (Intersect(proxy->leaf->volume, aabb))
        {
            const btVector3 ahead = (aabbMin - proxy->m_aabbMin) * LOOKAHEAD_STEPS;
            if (m_sets[0].update(proxy->leaf, aabb, ahead, gDbvtMargin))
            {
                ++m_updates_done;
                collide = true;
            }
        }
        else
        {
            // A jump: refitted where it is now.
            m_sets[0].update(proxy->leaf, aabb);
            ++m_updates_done;
            collide = true;
        }
    }
    Unlink(proxy, m_stageRoots[proxy->stage]);
    proxy->m_aabbMin = aabbMin;
    proxy->m_aabbMax = aabbMax;
    proxy->stage = m_stageCurrent;
    Link(proxy, m_stageRoots[m_stageCurrent]);
    if (collide)
    {
        m_needcleanup = true;
        if (!m_deferedcollide)
        {
            PairFinder finder(*this, old);
            m_sets[1].collideTTpersistentStack(m_sets[1].m_root, proxy->leaf, finder);
            m_sets[0].collideTTpersistentStack(m_sets[0].m_root, proxy->leaf, finder);
        }
    }
}

bool PhysicsBroadphase::Holds(const btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax)
{
    return static_cast<const btDbvtProxy*>(proxy)->leaf->volume.Contain(
        btDbvtVolume::FromMM(aabbMin, aabbMax));
}

} // namespace platform
