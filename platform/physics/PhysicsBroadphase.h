#pragma once

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

namespace platform
{

// The library's bounding-volume tree broadphase, with each moving leaf refitted ahead along the
// motion of its body's last step instead of by a share of its size: a crowd member walking a few
// centimetres a step then leaves its leaf every few steps instead of every other one, while the
// leaves of bodies that barely move (a settled pile) stay as tight as before and find no more pairs.
class PhysicsBroadphase : public btDbvtBroadphase
{
public:
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    // Whether the proxy's leaf still holds these bounds, so that its pairs hold every overlap of them.
    static bool Holds(const btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax);
};

} // namespace platform
