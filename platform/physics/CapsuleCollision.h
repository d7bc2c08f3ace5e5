#pragma once

// Contact algorithms for the shape pairs a crowd of capsule ragdolls makes: capsules and spheres
// against boxes and each other, in closed form instead of the general convex distance search. A pair
// gets a contact manifold only while its shapes are within contact reach, so the many pairs whose
// bounds merely overlap cost the narrow phase and the solver nothing.

#include <memory>
#include <vector>

class btCollisionDispatcher;

namespace platform
{

class CapsuleCollision
{
public:
    CapsuleCollision();
    ~CapsuleCollision();
    CapsuleCollision(const CapsuleCollision&) = delete;
    CapsuleCollision& operator=(const CapsuleCollision&) = delete;

    // The dispatcher uses this object's create functions from then on: it must outlive the
    // dispatcher's pairs.
    void Register(btCollisionDispatcher& dispatcher);

private:
    class CreateFunc;
    std::vector<std::unique_ptr<CreateFunc>> m_funcs;
};

} // namespace platform
