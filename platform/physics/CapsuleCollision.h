#pragma once

// Contact algorithms for the shape pairs a crowd of capsule ragdolls makes: capsules and spheres
// against each other (and boxes), in closed form instead of the general convex distance search. A
// pair gets a contact manifold only while its shapes are within contact reach, so the many pairs
// whose bounds merely overlap cost the narrow phase and the solver nothing.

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

    // Capsules and spheres against each other. The dispatcher uses this object's create functions
    // from then on: it must outlive the dispatcher's pairs.
    void Register(btCollisionDispatcher& dispatcher);
    // Capsules and spheres against boxes, exact. Not in the world yet: on a large floor box the
    // general algorithm finds shallower contacts, nearer the middle of a limb, and the puppets'
    // feel (how a dead one comes to rest) is tuned to those; with these a killed puppet keeps
    // bouncing under the solver's push-out of the true depth.
    void RegisterBoxes(btCollisionDispatcher& dispatcher);

private:
    class CreateFunc;
    void Add(btCollisionDispatcher& dispatcher, int first, int second, bool swapped, bool withBox);
    std::vector<std::unique_ptr<CreateFunc>> m_funcs;
};

} // namespace platform
