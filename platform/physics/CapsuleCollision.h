#pragma once

// Contact algorithms for the shape pairs a crowd of capsule ragdolls makes: capsules and spheres
// against each other (and boxes), in closed form instead of the general convex distance search. A
// pair gets a contact manifold only while its shapes are within contact reach, so the many pairs
// whose bounds merely overlap cost the narrow phase and the solver nothing. The same shapes answer the
// triggers' question, whether two of them overlap, in closed form too.

#include <memory>
#include <vector>

class btCollisionDispatcher;
class btConvexShape;
class btTransform;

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
    // Capsules and spheres against boxes, exact. Their depths are true ones (the general algorithm
    // finds them too shallow on a large floor box): the world pushes deep contacts out in position
    // only, or a fallen puppet keeps bouncing.
    void RegisterBoxes(btCollisionDispatcher& dispatcher);

private:
    class CreateFunc;
    void Add(btCollisionDispatcher& dispatcher, int first, int second, bool swapped, bool withBox);
    std::vector<std::unique_ptr<CreateFunc>> m_funcs;
};

// Whether the two shapes overlap, each its core rounded by its margin as the library treats them
// (touching is not overlapping): in closed form for capsules, spheres and boxes (two boxes whose cores
// are nearly touching ask the library's distance test), the library's test for any other shape.
bool ShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb);

} // namespace platform
