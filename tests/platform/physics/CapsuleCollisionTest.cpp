// The closed-form capsule and sphere contacts against Bullet's general convex algorithm (distance
// search and penetration depth) and its sphere pair, pose by pose, in both pair orders.
#include "platform/physics/CapsuleCollision.h"

#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <BulletCollision/NarrowPhaseCollision/btGjkEpaPenetrationDepthSolver.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkPairDetector.h>
#include <BulletCollision/NarrowPhaseCollision/btPointCollector.h>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace
{

// How far the two algorithms may differ in distance and position, two millimetres with lengths in
// metres. Checks of one result against itself use the tighter 1e-4.
constexpr btScalar TOLERANCE = 2e-3f;

// A contact seen from the capsule: the normal points from the other shape to the capsule.
struct Seen
{
    btVector3 m_normal;
    btVector3 m_onOther;
    btVector3 m_onCapsule;
    // Negative when the shapes are sunk into each other. Moving m_onOther by this much along
    // m_normal gives m_onCapsule.
    btScalar m_distance;
};

btTransform At(btScalar x, btScalar y, btScalar z, const btQuaternion& q = btQuaternion::getIdentity())
{
    return btTransform(q, btVector3(x, y, z));
}

// The axis may have any length but zero, since it is normalised here; the angle is in radians.
btQuaternion Turn(btScalar x, btScalar y, btScalar z, btScalar angle)
{
    return btQuaternion(btVector3(x, y, z).normalized(), angle);
}

// One pair of shapes posed in the world, collided once by a dispatcher.
class Pair
{
public:
    // The collision objects keep pointers to the shapes, so both shapes must outlive the pair.
    Pair(btCollisionShape& capsule, const btTransform& capsulePose, btCollisionShape& other,
         const btTransform& otherPose)
    {
        m_capsule.setCollisionShape(&capsule);
        m_capsule.setWorldTransform(capsulePose);
        m_other.setCollisionShape(&other);
        m_other.setWorldTransform(otherPose);
    }

    // The manifold's contacts after processing the pair `steps` times, the capsule first or second.
    std::vector<Seen> Collide(btCollisionDispatcher& dispatcher, bool capsuleFirst, int* manifolds = nullptr)
    {
        // The dispatcher picks the algorithm by the shape types in the order given, so swapping
        // the two exercises the other entry of its table.
        btCollisionObject* first = capsuleFirst ? &m_capsule : &m_other;
        btCollisionObject* second = capsuleFirst ? &m_other : &m_capsule;
        btCollisionObjectWrapper w0(nullptr, first->getCollisionShape(), first, first->getWorldTransform(),
                                    -1, -1);
        btCollisionObjectWrapper w1(nullptr, second->getCollisionShape(), second, second->getWorldTransform(),
                                    -1, -1);
        // No shared manifold is passed in, so the algorithm has to obtain one from the dispatcher
        // itself when it needs it.
        btCollisionAlgorithm* algorithm =
            dispatcher.findAlgorithm(&w0, &w1, nullptr, BT_CONTACT_POINT_ALGORITHMS);
        btManifoldResult result(&w0, &w1);
        btDispatcherInfo info;
        algorithm->processCollision(&w0, &w1, info, &result);
        if (manifolds)
            *manifolds = dispatcher.getNumManifolds();
        // The contacts are copied out before the algorithm is destroyed, because its manifold goes
        // back to the dispatcher with it.
        std::vector<Seen> seen = Read(*algorithm);
        // The algorithm lies in memory handed out by the dispatcher, so it can't be deleted: the
        // destructor is run by hand first, then the memory is returned.
        algorithm->~btCollisionAlgorithm();
        dispatcher.freeCollisionAlgorithm(algorithm);
        return seen;
    }

    // Turns the manifolds into contacts seen from the capsule, whichever body the manifold lists
    // first, so that results from both algorithms and both orders can be compared directly.
    std::vector<Seen> Read(btCollisionAlgorithm& algorithm) const
    {
        std::vector<Seen> seen;
        btManifoldArray manifolds;
        algorithm.getAllContactManifolds(manifolds);
        for (int m = 0; m < manifolds.size(); ++m)
        {
            const btPersistentManifold& manifold = *manifolds[m];
            // The manifold is asked for its own body order instead of relying on the order given
            // to Collide, since an algorithm for a swapped pair may store the bodies the other way
            // round.
            const bool capsuleIsA = manifold.getBody0() == &m_capsule;
            for (int i = 0; i < manifold.getNumContacts(); ++i)
            {
                const btManifoldPoint& p = manifold.getContactPoint(i);
                // The points are kept on the bodies they belong to.
                EXPECT_LT(
                    (manifold.getBody0()->getWorldTransform() * p.m_localPointA - p.getPositionWorldOnA())
                        .length(),
                    1e-4f);
                EXPECT_LT(
                    (manifold.getBody1()->getWorldTransform() * p.m_localPointB - p.getPositionWorldOnB())
                        .length(),
                    1e-4f);
                // Bullet's normal points from body B to body A. With the capsule as A it already
                // points to the capsule; otherwise the normal is negated and the two points change
                // places. The distance is the same from either side.
                if (capsuleIsA)
                    seen.push_back({p.m_normalWorldOnB, p.getPositionWorldOnB(), p.getPositionWorldOnA(),
                                    p.getDistance()});
                else
                    seen.push_back({-p.m_normalWorldOnB, p.getPositionWorldOnA(), p.getPositionWorldOnB(),
                                    p.getDistance()});
            }
        }
        return seen;
    }

private:
    // Read recognises the capsule by the address of this object.
    btCollisionObject m_capsule;
    btCollisionObject m_other;
};

// Two dispatchers over one configuration: m_general keeps Bullet's own algorithms, m_ours gets the
// closed-form ones. The configuration is declared first because both dispatchers point to it, and
// it must be destroyed after them.
struct Dispatchers
{
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_general{&m_configuration};
    btCollisionDispatcher m_ours{&m_configuration};
    platform::CapsuleCollision m_capsules;
    Dispatchers()
    {
        m_capsules.Register(m_ours);
        m_capsules.RegisterBoxes(m_ours);
    }
};

// The same pose through both algorithms: the same contact, or none from both. Where the capsule
// lies level on a face every point along it is a closest one: there the points need only lie on the
// same plane.
void ExpectSameContact(Pair& pair, bool capsuleFirst, bool touching, bool level, const std::string& name)
{
    // Names the case and the order in every failure reported during this call, including those
    // raised inside Read.
    SCOPED_TRACE(name + (capsuleFirst ? " (capsule first)" : " (capsule second)"));
    // New dispatchers for each comparison, so no manifold or cached contact carries over from an
    // earlier pose.
    Dispatchers d;
    const std::vector<Seen> general = pair.Collide(d.m_general, capsuleFirst);
    const std::vector<Seen> ours = pair.Collide(d.m_ours, capsuleFirst);
    // Bullet's result is checked against the table first, so a wrong expectation in a case shows
    // up as such and not as a fault of the closed form. A failed assertion leaves only this
    // function; the caller goes on with its next case.
    ASSERT_EQ(general.size(), touching ? 1u : 0u);
    ASSERT_EQ(ours.size(), general.size());
    if (ours.empty())
        return;
    const Seen& g = general[0];
    const Seen& o = ours[0];
    // These two checks need no second algorithm: the normal has unit length, and the point on the
    // other shape, moved along it by the signed distance, must land on the capsule's point.
    EXPECT_NEAR(o.m_normal.length(), 1, 1e-4f);
    EXPECT_LT((o.m_onOther + o.m_normal * o.m_distance - o.m_onCapsule).length(), 1e-4f);
    EXPECT_NEAR(o.m_distance, g.m_distance, TOLERANCE);
    // For unit vectors a dot product of 0.999 allows an angle of about 2.6 degrees.
    EXPECT_GT(o.m_normal.dot(g.m_normal), 0.999f)
        << "ours " << o.m_normal.x() << " " << o.m_normal.y() << " " << o.m_normal.z() << ", general "
        << g.m_normal.x() << " " << g.m_normal.y() << " " << g.m_normal.z();
    // Only the part of the difference along the normal counts here; sliding along the face is
    // allowed.
    if (level)
        EXPECT_NEAR((o.m_onOther - g.m_onOther).dot(g.m_normal), 0, TOLERANCE);
    else
        EXPECT_LT((o.m_onOther - g.m_onOther).length(), TOLERANCE);
}

TEST(CapsuleCollision, CapsulesAndSpheresAgainstABoxMatchTheGeneralAlgorithm)
{
    btCapsuleShape capsule(0.1f, 0.4f); // core from -0.2 to 0.2 along y, radius 0.1
    btCapsuleShapeX capsuleX(0.1f, 0.4f);
    // The core is 3 long while the box measures 1.5 along z, so this capsule sticks out on both
    // sides.
    btCapsuleShapeZ longCapsule(0.08f, 3.0f);
    // With no height the core shrinks to a point, which checks that a segment of zero length is
    // handled.
    btCapsuleShape ball(0.15f, 0.0f);
    btSphereShape sphere(0.15f);
    btBoxShape box(btVector3(1.0f, 0.5f, 0.75f)); // margin 0.04 inside
    btBoxShape thin(btVector3(0.6f, 0.02f, 0.6f));
    // The plate reaches only 0.02 to each side of its middle, so the margin has to stay below
    // that.
    thin.setMargin(0.01f);
    const btQuaternion lying = Turn(1, 0, 0, SIMD_HALF_PI); // core along z
    // The cases with a turned box put this turn in front of the other shape's pose as well, so
    // that pose still reads as a position in the box's own frame.
    const btQuaternion boxTurn = Turn(0.3f, 1, 0.2f, 0.7f);
    struct Case
    {
        std::string m_name;
        btCollisionShape* m_capsule;
        btTransform m_capsulePose;
        btCollisionShape* m_box;
        btTransform m_boxPose;
        // Means that a contact is reported, which includes a small gap: the capsule lying at
        // height 0.603 is 0.003 clear of the face and still counts.
        bool m_touching;
        bool m_level;
    };
    // Heights follow from the top face at 0.5 and the radius 0.1. A lying capsule just touches at
    // 0.6 and is sunk by 0.03 at 0.57. Standing, it reaches 0.3 below its middle, so at 0.78 it is
    // sunk by 0.02. At 0.45 the core itself is inside the box, where the distance between core and
    // box no longer gives a direction and the nearest way out has to be found: 0.05 for the core
    // plus 0.1 for the radius.
    const Case cases[] = {
        {"far above", &capsule, At(0, 1.2f, 0), &box, At(0, 0, 0), false, false},
        {"lying just above the face", &capsule, At(0.2f, 0.603f, 0.1f, lying), &box, At(0, 0, 0), true, true},
        {"lying on the face", &capsule, At(0.2f, 0.6f, 0.1f, lying), &box, At(0, 0, 0), true, true},
        {"lying sunk into the face", &capsuleX, At(-0.3f, 0.57f, 0.2f), &box, At(0, 0, 0), true, true},
        {"lying on a slight tilt", &capsule, At(0, 0.59f, 0, Turn(1, 0, 0, SIMD_HALF_PI + 0.03f)), &box,
         At(0, 0, 0), true, false},
        {"tilted with one end in reach", &capsule, At(0, 0.6f, 0, Turn(1, 0, 0, SIMD_HALF_PI + 0.3f)), &box,
         At(0, 0, 0), true, false},
        {"standing on an end", &capsule, At(0.3f, 0.78f, -0.2f), &box, At(0, 0, 0), true, false},
        {"leaning on an edge", &capsule, At(1.04f, 0.54f, 0, Turn(0, 0, 1, 0.8f)), &box, At(0, 0, 0), true,
         false},
        {"over a corner", &capsule, At(1.15f, 0.65f, 0.9f, Turn(1, 0, -1, 0.9f)), &box, At(0, 0, 0), true,
         false},
        {"beside a side face", &capsule, At(0, 0, 0.84f), &box, At(0, 0, 0), true, true},
        {"under the bottom face", &capsule, At(0.5f, -0.59f, 0, lying), &box, At(0, 0, 0), true, true},
        {"longer than the box, across it", &longCapsule, At(0.1f, 0.57f, 0), &box, At(0, 0, 0), true, true},
        {"core sunk into the box", &capsule, At(0.1f, 0.45f, 0, lying), &box, At(0, 0, 0), true, true},
        {"core across an edge", &capsuleX,
         At(0, 0.44f, 0.69f, Turn(1, 0, 0, 0.785398f) * Turn(0, 1, 0, SIMD_HALF_PI)), &box, At(0, 0, 0), true,
         false},
        {"core under an edge, sloping out", &capsuleX, At(0.96f, 0.4475f, 0, Turn(0, 0, 1, -0.0375f)), &box,
         At(0, 0, 0), true, false},
        {"leaning, its core end sunk", &capsule, At(0.3f, 0.62f, 0, Turn(0, 0, 1, 0.2f)), &box, At(0, 0, 0),
         true, false},
        {"core deep in a side", &capsule, At(0.85f, 0, 0), &box, At(0, 0, 0), true, true},
        {"round capsule on the face", &ball, At(0.4f, 0.63f, 0.1f), &box, At(0, 0, 0), true, false},
        {"lying on a turned box", &capsule, At(0, 0, 0, boxTurn) * At(0.1f, 0.59f, 0.1f, lying), &box,
         At(0, 0, 0, boxTurn), true, true},
        {"lying on a thin plate", &capsuleX, At(0.2f, 0.118f, 0), &thin, At(0, 0, 0), true, true},
        {"sphere on the face", &sphere, At(0.3f, 0.64f, -0.2f), &box, At(0, 0, 0), true, false},
        {"sphere on an edge of a turned box", &sphere, At(0, 0, 0, boxTurn) * At(1.05f, 0.55f, 0.2f), &box,
         At(0, 0, 0, boxTurn), true, false},
        {"sphere's centre in the box", &sphere, At(0.9f, 0.1f, 0.3f), &box, At(0, 0, 0), true, false},
        {"sphere out of reach", &sphere, At(0, 0, 0.95f), &box, At(0, 0, 0), false, false},
        {"standing on a thin plate", &capsule, At(0.2f, 0.315f, 0), &thin, At(0, 0, 0), true, false},
    };
    for (const Case& c : cases)
    {
        // One pair serves both orders, as its poses don't change and each comparison brings its
        // own dispatchers.
        Pair pair(*c.m_capsule, c.m_capsulePose, *c.m_box, c.m_boxPose);
        ExpectSameContact(pair, true, c.m_touching, c.m_level, c.m_name);
        ExpectSameContact(pair, false, c.m_touching, c.m_level, c.m_name);
    }
}

TEST(CapsuleCollision, CapsulesAndSpheresAgainstEachOtherMatchTheGeneralAlgorithm)
{
    btCapsuleShape upright(0.1f, 0.4f);
    btCapsuleShapeX across(0.08f, 0.5f);
    btCapsuleShapeZ deep(0.12f, 0.3f);
    btSphereShape sphere(0.17f);
    btSphereShape small(0.1f);
    struct Case
    {
        std::string m_name;
        btCollisionShape* m_capsule;
        btTransform m_capsulePose;
        // Where both shapes are of one kind, the first one simply takes the capsule's role and the
        // normal points towards it.
        btCollisionShape* m_other;
        btTransform m_otherPose;
        bool m_touching;
    };
    // The radii add up to the touching distance. The upright and the crossing capsule touch at 0.1
    // + 0.08 = 0.18; at 0.1833 they are 0.0033 apart and still get a contact. End to end, two
    // upright ones touch at 0.6, so 0.59 sinks them by 0.01. The spheres touch at 0.27, so centres
    // about 0.316 apart give none.
    const Case cases[] = {
        {"capsules far apart", &upright, At(0, 0, 0), &across, At(0, 1, 0), false},
        {"capsules crossing, touching", &upright, At(0, 0, 0), &across, At(0, 0, 0.18f), true},
        {"capsules crossing, sunk", &upright, At(0, 0, 0), &across, At(0.05f, 0.1f, 0.12f), true},
        {"capsules side by side", &upright, At(0, 0, 0), &upright, At(0.19f, 0.05f, 0), true},
        {"capsules end to end", &upright, At(0, 0, 0), &upright, At(0, 0.59f, 0), true},
        {"capsules turned, cap on side", &upright, At(0, 0, 0), &deep,
         At(0.2f, 0.25f, 0.05f, Turn(1, 1, 0, 0.4f)), true},
        {"capsules in reach, apart", &upright, At(0, 0, 0), &across, At(0, 0, 0.1833f), true},
        {"sphere far away", &upright, At(0, 0, 0), &sphere, At(0.5f, 0, 0), false},
        {"sphere at the middle", &upright, At(0, 0, 0), &sphere, At(0.26f, 0.05f, 0), true},
        {"sphere on the cap", &upright, At(0, 0, 0), &sphere, At(0.05f, 0.45f, 0.02f), true},
        {"spheres apart", &sphere, At(0, 0, 0), &small, At(0.3f, 0.1f, 0), false},
        {"spheres sunk", &sphere, At(0, 0, 0), &small, At(0.2f, 0.1f, 0.05f), true},
        {"sphere sunk into a turned capsule", &across, At(0, 0, 0, Turn(0, 1, 1, 0.9f)), &sphere,
         At(0.1f, 0.1f, 0.05f), true},
    };
    for (const Case& c : cases)
    {
        Pair pair(*c.m_capsule, c.m_capsulePose, *c.m_other, c.m_otherPose);
        // Passing false for level demands the same point from both algorithms, even for the
        // parallel capsules side by side, where a whole stretch of the cores is equally close. A
        // change in which point is picked there would fail this test.
        ExpectSameContact(pair, true, c.m_touching, false, c.m_name);
        ExpectSameContact(pair, false, c.m_touching, false, c.m_name);
    }
}

// A pair whose bounds overlap but whose shapes are apart holds no manifold; it gets one on touching
// and gives it back once apart again, with its contacts refreshed and dropped on the way.
TEST(CapsuleCollision, APairHoldsAManifoldOnlyWhileInReach)
{
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher(&configuration);
    platform::CapsuleCollision capsules;
    // Registering the boxes alone is enough for a capsule against a box.
    capsules.RegisterBoxes(dispatcher);
    btCapsuleShape capsule(0.1f, 0.4f);
    btBoxShape box(btVector3(1, 0.5f, 1));
    btCollisionObject a, b;
    a.setCollisionShape(&capsule);
    b.setCollisionShape(&box);
    b.setWorldTransform(At(0, 0, 0));
    const btQuaternion lying = Turn(1, 0, 0, SIMD_HALF_PI);
    // The wrapper refers to the object's transform and does not copy it, so the poses set in the
    // loop below reach the algorithm through this same wrapper.
    btCollisionObjectWrapper wa(nullptr, &capsule, &a, a.getWorldTransform(), -1, -1);
    btCollisionObjectWrapper wb(nullptr, &box, &b, b.getWorldTransform(), -1, -1);
    // One algorithm is kept over all the steps, so its manifold can persist between them, unlike
    // in Pair::Collide, which makes a new one for each call. The box comes first here, and every
    // later call has to keep that order.
    btCollisionAlgorithm* algorithm =
        dispatcher.findAlgorithm(&wb, &wa, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    struct Step
    {
        btScalar m_height;
        int m_manifolds, m_contacts;
    };
    // The lying capsule touches the top face at 0.5 + 0.1 = 0.6. A gap of 0.1 holds no manifold,
    // sinking to 0.59 takes one, and the small move to 0.592 must refresh the contact and not add
    // a second. The gap of 0.05 gives the manifold back, and exact touching takes one again.
    const Step steps[] = {{0.7f, 0, 0}, {0.59f, 1, 1}, {0.592f, 1, 1}, {0.65f, 0, 0}, {0.6f, 1, 1}};
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.m_height);
        a.setWorldTransform(At(0, s.m_height, 0, lying));
        btManifoldResult result(&wb, &wa);
        algorithm->processCollision(&wb, &wa, btDispatcherInfo(), &result);
        // This pair is the dispatcher's only one, so the dispatcher's total is the number held by
        // this algorithm.
        ASSERT_EQ(dispatcher.getNumManifolds(), s.m_manifolds);
        btManifoldArray manifolds;
        algorithm->getAllContactManifolds(manifolds);
        // The algorithm's own list has to agree with the dispatcher's count, so a manifold given
        // back may not be listed any more. The assertion also guards the access to the first entry
        // below.
        ASSERT_EQ(manifolds.size(), s.m_manifolds);
        if (s.m_manifolds)
        {
            EXPECT_EQ(manifolds[0]->getNumContacts(), s.m_contacts);
            // The distance must follow the current height: 0.592 gives -0.008, and a contact left
            // over from the step at 0.59 would still say -0.01 and fail.
            for (int i = 0; i < manifolds[0]->getNumContacts(); ++i)
                EXPECT_NEAR(manifolds[0]->getContactPoint(i).getDistance(), s.m_height - 0.6f, 1e-4f);
        }
    }
    // The last step leaves the shapes touching, so the destructor runs while a manifold is held
    // and has to return it, which the final count confirms.
    algorithm->~btCollisionAlgorithm();
    dispatcher.freeCollisionAlgorithm(algorithm);
    EXPECT_EQ(dispatcher.getNumManifolds(), 0);
}

} // namespace

// The yes-or-no overlap test against the library's general distance and penetration depth, over poses
// drawn at random around each other for every pair of the three shapes (boxes of a floor's size, thin
// plates and small items among them), in both orders; poses whose general distance is within a
// millimetre of touching are left out, where either answer is right.
TEST(CapsuleCollision, OverlapAgreesWithTheGeneralAlgorithm)
{
    btCapsuleShape capsule(0.1f, 0.4f);
    btCapsuleShapeX capsuleX(0.08f, 1.2f);
    btSphereShape sphere(0.15f);
    btBoxShape item(btVector3(0.45f, 0.51f, 0.45f));
    btBoxShape floor(btVector3(10.0f, 0.5f, 8.0f));
    btBoxShape plate(btVector3(0.6f, 0.02f, 0.6f));
    plate.setMargin(0.01f);
    btConvexShape* shapes[] = {&capsule, &capsuleX, &sphere, &item, &floor, &plate};
    // The fixed seed makes a failing pose repeatable with the same build. Another standard library
    // or compiler may draw different poses, as the distribution and the order of evaluating
    // arguments are left to them.
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // Draws a position within reach along each axis and a turn. A turn about any axis needs a
    // vector long enough to normalise; when it is too short, or no tilt is wanted, the shape gets
    // a tiny turn about y, which leaves it almost but not exactly aligned.
    auto pose = [&](float reach, bool tilted)
    {
        const btVector3 axis(unit(random), unit(random), unit(random));
        const btQuaternion turn = tilted && axis.length2() > 1e-4f
                                      ? btQuaternion(axis.normalized(), SIMD_PI * unit(random))
                                      : btQuaternion(btVector3(0, 1, 0), 1e-5f * unit(random));
        return btTransform(turn, btVector3(reach * unit(random), reach * unit(random), reach * unit(random)));
    };
    // Six shapes paired with six in 400 poses each make 14400 draws, less those skipped for being
    // too close to call. The counts at the end guard against draws that nearly all fall on one
    // side.
    int overlapping = 0, apart = 0;
    for (btConvexShape* a : shapes)
        for (btConvexShape* b : shapes)
            for (int i = 0; i < 400; ++i)
            {
                btVector3 centre;
                btScalar ra, rb;
                // Only the radii are used, to judge how far apart the two shapes can be and still
                // meet.
                a->getBoundingSphere(centre, ra);
                b->getBoundingSphere(centre, rb);
                // Half the poses nearly level (resting shapes), half turned any way.
                const btTransform ta = pose(0.2f, i % 2 == 0);
                // The second pose is relative to the first. The limit of 3 keeps the floor, whose
                // bounding radius is nearly 13, from spreading small shapes so far that few would
                // meet. Together the two conditions run through all four mixes: for i = 0 both are
                // turned, for 1 only the second, for 2 only the first, for 3 neither.
                const btTransform tb = ta * pose(std::min(ra + rb, 3.0f), i % 4 < 2);
                btVoronoiSimplexSolver simplex;
                // The pair detector measures gaps between separate shapes; this solver supplies
                // the depth, as a negative distance, once they overlap.
                btGjkEpaPenetrationDepthSolver depth;
                btGjkPairDetector gjk(a, b, &simplex, &depth);
                // The search distance is left at its very large default, so shapes far apart also
                // yield a distance.
                btDiscreteCollisionDetectorInterface::ClosestPointInput input;
                input.m_transformA = ta;
                input.m_transformB = tb;
                btPointCollector general;
                gjk.getClosestPoints(input, general, nullptr);
                // A pose for which the general algorithm finds no answer can't be judged either
                // and is skipped.
                if (!general.m_hasResult || std::abs(general.m_distance) < 1e-3f)
                    continue;
                const bool expected = general.m_distance < 0;
                (expected ? overlapping : apart)++;
                // Stops the whole test at the first disagreement; the shape names and the pose
                // number in the message tell which draw it was.
                ASSERT_EQ(platform::ShapesOverlap(*a, ta, *b, tb), expected)
                    << "shapes " << a->getName() << " and " << b->getName() << ", pose " << i
                    << ", general distance " << general.m_distance;
                // The answer may not depend on which shape is passed first.
                ASSERT_EQ(platform::ShapesOverlap(*b, tb, *a, ta), expected) << "swapped, pose " << i;
            }
    // Both answers came up often enough to mean something.
    EXPECT_GT(overlapping, 2000);
    // Without enough separate poses, a test that always answered yes could pass unnoticed.
    EXPECT_GT(apart, 2000);
}
