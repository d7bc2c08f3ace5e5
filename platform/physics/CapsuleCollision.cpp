#include "platform/physics/CapsuleCollision.h"

#include <BulletCollision/BroadphaseCollision/btBroadphaseProxy.h>
#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionCreateFunc.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>
#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>

#include <algorithm>

namespace platform
{

namespace
{

// Below this gap between the cores (segment, shrunk box) the gap's direction is no use as a normal:
// the contact comes from the axis of least overlap instead.
constexpr btScalar CORE_GAP = 1e-4f;
// An edge axis must beat the best face axis by this much: faces give the steadier contacts.
constexpr btScalar EDGE_BIAS = 1e-5f;
// Box edges crossing at an angle with a smaller sine count as parallel for the yes-or-no overlap test.
constexpr btScalar PARALLEL_SINE = 1e-3f;

// A contact in the manifold's terms: the normal points from B's surface to A's, the point lies on
// B's surface and a negative distance is a penetration.
struct Contact
{
    btVector3 m_normalOnB;
    btVector3 m_pointOnB;
    btScalar m_distance;
};

// The core of a capsule or a sphere: the segment from m_start to m_start + m_span (a point for a
// sphere), its radius the shape's margin.
struct Segment
{
    btVector3 m_start;
    btVector3 m_span;
    btScalar m_radius;
};

Segment CoreOf(const btCollisionShape& shape, const btTransform& t)
{
    if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
        return {t.getOrigin(), btVector3(0, 0, 0), static_cast<const btSphereShape&>(shape).getRadius()};
    const auto& capsule = static_cast<const btCapsuleShape&>(shape);
    const btVector3 half = t.getBasis().getColumn(capsule.getUpAxis()) * capsule.getHalfHeight();
    return {t.getOrigin() - half, half * btScalar(2), capsule.getRadius()};
}

Segment CoreOf(const btCollisionObjectWrapper& w)
{
    return CoreOf(*w.getCollisionShape(), w.getWorldTransform());
}

// Parameters s, t in [0, 1] of the closest points of segments p + s d and q + t e.
void ClosestOnSegments(const btVector3& p, const btVector3& d, const btVector3& q, const btVector3& e,
                       btScalar& s, btScalar& t)
{
    const btVector3 r = p - q;
    const btScalar dd = d.dot(d), ee = e.dot(e), er = e.dot(r);
    if (dd <= SIMD_EPSILON)
    {
        s = 0;
        t = ee <= SIMD_EPSILON ? 0 : btClamped(er / ee, btScalar(0), btScalar(1));
        return;
    }
    const btScalar dr = d.dot(r);
    if (ee <= SIMD_EPSILON)
    {
        t = 0;
        s = btClamped(-dr / dd, btScalar(0), btScalar(1));
        return;
    }
    const btScalar de = d.dot(e);
    const btScalar denom = dd * ee - de * de;
    // Parallel segments: any point of the overlap will do; the middle of the first is the steadiest.
    s = denom > btScalar(1e-6) * dd * ee ? btClamped((de * er - dr * ee) / denom, btScalar(0), btScalar(1))
                                         : btScalar(0.5);
    t = (de * s + er) / ee;
    if (t < 0)
    {
        t = 0;
        s = btClamped(-dr / dd, btScalar(0), btScalar(1));
    }
    else if (t > 1)
    {
        t = 1;
        s = btClamped((de - dr) / dd, btScalar(0), btScalar(1));
    }
}

// One contact from the closest points of two cores and their margins; false when out of reach.
bool CoreContact(const btVector3& onA, const btVector3& onB, const btVector3& axisA, btScalar margins,
                 btScalar marginB, btScalar reach, Contact& out)
{
    const btVector3 gap = onA - onB;
    const btScalar length2 = gap.length2();
    const btScalar length = btSqrt(length2);
    if (length - margins > reach)
        return false;
    btVector3 normal;
    if (length2 > SIMD_EPSILON * SIMD_EPSILON)
        normal = gap / length;
    else
    {
        btVector3 other;
        btPlaneSpace1(axisA.fuzzyZero() ? btVector3(0, 1, 0) : axisA, normal, other);
    }
    out = {normal, onB + normal * marginB, length - margins};
    return true;
}

// A capsule or sphere against a capsule or sphere.
bool RoundRound(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, btScalar reach,
                Contact& out)
{
    const Segment sa = CoreOf(a), sb = CoreOf(b);
    btScalar s, t;
    ClosestOnSegments(sa.m_start, sa.m_span, sb.m_start, sb.m_span, s, t);
    return CoreContact(sa.m_start + sa.m_span * s, sb.m_start + sb.m_span * t, sa.m_span,
                       sa.m_radius + sb.m_radius, sb.m_radius, reach, out);
}

// ---------------------------------------------------------------- against a box
// Worked in the box's frame against its core, the box shrunk by its margin; the margins of both
// shapes round the result, as the general algorithm treats them.

btVector3 ClampToBox(const btVector3& x, const btVector3& h)
{
    return btVector3(btClamped(x.x(), -h.x(), h.x()), btClamped(x.y(), -h.y(), h.y()),
                     btClamped(x.z(), -h.z(), h.z()));
}

// Parameter on segment p + t d of its point closest to the box [-h, h]. The squared distance is
// convex and piecewise quadratic in t, with pieces bounded where the segment crosses a face plane:
// each piece is minimised in closed form.
btScalar ClosestToBox(const btVector3& p, const btVector3& d, const btVector3& h)
{
    btScalar ts[8] = {0, 1};
    int n = 2;
    for (int i = 0; i < 3; ++i)
        if (d[i] != 0)
            for (btScalar bound : {-h[i], h[i]})
            {
                const btScalar t = (bound - p[i]) / d[i];
                if (t > 0 && t < 1)
                {
                    // Kept in order as they come: there are six at most.
                    int at = n++;
                    for (; at > 1 && ts[at - 1] > t; --at)
                        ts[at] = ts[at - 1];
                    ts[at] = t;
                }
            }
    btScalar best = 0, bestDistance2 = BT_LARGE_FLOAT;
    for (int k = 0; k + 1 < n; ++k)
    {
        const btScalar mid = btScalar(0.5) * (ts[k] + ts[k + 1]);
        btScalar slope = 0, offset = 0;
        for (int i = 0; i < 3; ++i)
        {
            const btScalar x = p[i] + mid * d[i];
            if (x > h[i] || x < -h[i])
            {
                slope += d[i] * d[i];
                offset += (p[i] - (x > 0 ? h[i] : -h[i])) * d[i];
            }
        }
        const btScalar t = slope > 0 ? btClamped(-offset / slope, ts[k], ts[k + 1]) : ts[k];
        const btVector3 x = p + d * t;
        const btScalar distance2 = (x - ClampToBox(x, h)).length2();
        if (distance2 < bestDistance2)
        {
            best = t;
            bestDistance2 = distance2;
        }
    }
    return best;
}

struct BoxCase
{
    btVector3 m_start, m_span; // the capsule's core in the box's frame
    btVector3 m_half;          // the box's core
    btScalar m_margins, m_boxMargin;
};

// The cores touch or overlap: the contact lies along the axis of least overlap among the box's face
// normals and the crossings of the segment with the box's edges.
Contact OverlapContact(const BoxCase& c, btScalar closest)
{
    const btVector3& p = c.m_start;
    const btVector3& d = c.m_span;
    const btVector3& h = c.m_half;
    btScalar best = BT_LARGE_FLOAT, side = 1;
    int face = 0, edge = -1;
    btVector3 normal(0, 0, 0);
    for (int k = 0; k < 3; ++k)
    {
        const btScalar lo = std::min(p[k], p[k] + d[k]), hi = std::max(p[k], p[k] + d[k]);
        const btScalar up = h[k] - lo, down = hi + h[k]; // how far A must move along +axis, -axis
        if (std::min(up, down) < best)
        {
            best = std::min(up, down);
            side = up <= down ? 1 : -1;
            face = k;
        }
    }
    const btScalar length = d.length();
    for (int j = 0; j < 3; ++j)
    {
        btVector3 axis(0, 0, 0);
        axis[j] = 1;
        btVector3 cross = d.cross(axis);
        const btScalar crossLength = cross.length();
        if (crossLength <= btScalar(1e-4) * length)
            continue;
        cross /= crossLength;
        const btScalar reachOfBox = h.dot(cross.absolute());
        const btScalar at = p.dot(cross); // the segment is across the axis: one value
        const btScalar up = reachOfBox - at, down = at + reachOfBox;
        if (std::min(up, down) < best - EDGE_BIAS)
        {
            best = std::min(up, down);
            normal = up <= down ? cross : -cross;
            edge = j;
        }
    }
    const btScalar distance = -best - c.m_margins;
    if (edge >= 0)
    {
        // The box's edge along `edge` that lies furthest towards A.
        btVector3 start;
        for (int i = 0; i < 3; ++i)
            start[i] = i == edge ? -h[i] : (normal[i] >= 0 ? h[i] : -h[i]);
        btVector3 span(0, 0, 0);
        span[edge] = 2 * h[edge];
        btScalar s, t;
        ClosestOnSegments(p, d, start, span, s, t);
        return {normal, start + span * t + normal * c.m_boxMargin, distance};
    }
    // Under the end of the segment deepest below the face (the closest point when it lies level).
    const btScalar deep = side * d[face] > 0 ? 0 : (side * d[face] < 0 ? 1 : closest);
    normal[face] = side;
    btVector3 x = ClampToBox(p + d * deep, h);
    x[face] = side * (h[face] + c.m_boxMargin);
    return {normal, x, distance};
}

// A capsule or sphere against a box.
bool RoundBox(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b, btScalar reach,
              Contact& out)
{
    const Segment core = CoreOf(a);
    const auto& box = *static_cast<const btBoxShape*>(b.getCollisionShape());
    const btTransform& frame = b.getWorldTransform();
    BoxCase c;
    c.m_start = frame.invXform(core.m_start);
    c.m_span = core.m_span * frame.getBasis(); // into the box's frame
    c.m_half = box.getHalfExtentsWithoutMargin();
    c.m_boxMargin = box.getMargin();
    c.m_margins = core.m_radius + c.m_boxMargin;

    const btScalar t = ClosestToBox(c.m_start, c.m_span, c.m_half);
    const btVector3 onA = c.m_start + c.m_span * t;
    const btVector3 onB = ClampToBox(onA, c.m_half);
    const btScalar gap = (onA - onB).length();
    if (gap - c.m_margins > reach)
        return false;
    if (gap > CORE_GAP)
    {
        const btVector3 normal = (onA - onB) / gap;
        out = {normal, onB + normal * c.m_boxMargin, gap - c.m_margins};
    }
    else
        out = OverlapContact(c, t);
    out.m_normalOnB = frame.getBasis() * out.m_normalOnB;
    out.m_pointOnB = frame * out.m_pointOnB;
    return true;
}

// ---------------------------------------------------------------- overlap, yes or no
// The same shapes as above, each its core rounded by its margin; shapes that only touch do not overlap.

bool RoundsOverlap(const Segment& a, const Segment& b)
{
    btScalar s, t;
    ClosestOnSegments(a.m_start, a.m_span, b.m_start, b.m_span, s, t);
    const btScalar margins = a.m_radius + b.m_radius;
    return ((a.m_start + a.m_span * s) - (b.m_start + b.m_span * t)).length2() < margins * margins;
}

bool RoundOverlapsBox(const Segment& core, const btBoxShape& box, const btTransform& frame)
{
    const btVector3 start = frame.invXform(core.m_start);
    const btVector3 span = core.m_span * frame.getBasis();
    const btVector3 half = box.getHalfExtentsWithoutMargin();
    const btVector3 onCore = start + span * ClosestToBox(start, span, half);
    const btScalar margins = core.m_radius + box.getMargin();
    return (onCore - ClampToBox(onCore, half)).length2() < margins * margins;
}

// The largest gap between the cores of two boxes along the axes that can separate them (the faces of
// each and the crossings of their edges): the cores are at least that far apart. Edges crossing at a
// very small angle give no usable axis; without it, a negative gap says the cores overlap only when it
// is deeper than `unsure`, which bounds what tilting them parallel would change.
btScalar LargestBoxGap(const btVector3& ha, const btTransform& ta, const btVector3& hb, const btTransform& tb,
                       btScalar& unsure)
{
    // B's axes and centre in A's frame.
    const btMatrix3x3 r = ta.getBasis().transposeTimes(tb.getBasis());
    const btVector3 d = ta.invXform(tb.getOrigin());
    btMatrix3x3 a;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            a[i][j] = btFabs(r[i][j]);
    btScalar gap = -BT_LARGE_FLOAT;
    for (int i = 0; i < 3; ++i)
        gap = btMax(gap, btFabs(d[i]) - ha[i] - (hb[0] * a[i][0] + hb[1] * a[i][1] + hb[2] * a[i][2]));
    for (int j = 0; j < 3; ++j)
        gap = btMax(gap, btFabs(d[0] * r[0][j] + d[1] * r[1][j] + d[2] * r[2][j]) - hb[j] -
                             (ha[0] * a[0][j] + ha[1] * a[1][j] + ha[2] * a[2][j]));
    btScalar smallest = 1;
    for (int i = 0; i < 3; ++i)
    {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j)
        {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            // A_i x B_j, as long as the sine of their angle.
            const btScalar length = btSqrt(btMax(btScalar(0), 1 - r[i][j] * r[i][j]));
            if (length < PARALLEL_SINE)
            {
                smallest = btMin(smallest, length);
                continue;
            }
            const btScalar reach =
                ha[i1] * a[i2][j] + ha[i2] * a[i1][j] + hb[j1] * a[i][j2] + hb[j2] * a[i][j1];
            gap = btMax(gap, (btFabs(d[i2] * r[i1][j] - d[i1] * r[i2][j]) - reach) / length);
        }
    }
    unsure = smallest < 1 ? 2 * PARALLEL_SINE * (d.length() + 2 * (ha.length() + hb.length())) : 0;
    return gap;
}

// The library's general test: its distance between the cores, else its penetration depth.
bool GeneralOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                    const btTransform& tb)
{
    btGjkEpaSolver2::sResults result;
    if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result))
        return result.distance < a.getMargin() + b.getMargin();
    if (result.status == btGjkEpaSolver2::sResults::Penetrating)
        return true;
    return btGjkEpaSolver2::Penetration(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result);
}

bool IsRound(int type)
{
    return type == CAPSULE_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// ---------------------------------------------------------------- the algorithm

// The contact of round shape A and shape B; false when they are further apart than reach.
using ContactFunction = bool (*)(const btCollisionObjectWrapper& a, const btCollisionObjectWrapper& b,
                                 btScalar reach, Contact& out);

// A pair of a capsule or sphere (A) and another shape (B); swapped when the dispatcher's pair has B
// first.
class CapsulePairAlgorithm : public btActivatingCollisionAlgorithm
{
public:
    CapsulePairAlgorithm(const btCollisionAlgorithmConstructionInfo& ci,
                         const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                         ContactFunction contact, bool swapped)
        : btActivatingCollisionAlgorithm(ci, body0, body1), m_manifold(ci.m_manifold), m_contact(contact),
          m_swapped(swapped)
    {
        // The reach a new manifold of this pair would get, so that none is made before it is needed.
        const btCollisionObject* o0 = body0->getCollisionObject();
        const btCollisionObject* o1 = body1->getCollisionObject();
        const auto* dispatcher = static_cast<const btCollisionDispatcher*>(m_dispatcher);
        m_reach = (dispatcher->getDispatcherFlags() &
                   btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)
                      ? btMin(o0->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold),
                              o1->getCollisionShape()->getContactBreakingThreshold(gContactBreakingThreshold))
                      : gContactBreakingThreshold;
    }
    ~CapsulePairAlgorithm() override
    {
        if (m_ownManifold && m_manifold)
            m_dispatcher->releaseManifold(m_manifold);
    }

    void processCollision(const btCollisionObjectWrapper* body0, const btCollisionObjectWrapper* body1,
                          const btDispatcherInfo&, btManifoldResult* result) override
    {
        const btCollisionObjectWrapper* a = m_swapped ? body1 : body0;
        const btCollisionObjectWrapper* b = m_swapped ? body0 : body1;
        const btScalar reach = (m_manifold ? m_manifold->getContactBreakingThreshold() : m_reach) +
                               result->m_closestPointDistanceThreshold;
        Contact c;
        const bool touching = m_contact(*a, *b, reach, c);
        if (!m_manifold)
        {
            if (!touching)
                return;
            m_manifold =
                m_dispatcher->getNewManifold(body0->getCollisionObject(), body1->getCollisionObject());
            m_ownManifold = true;
        }
        result->setPersistentManifold(m_manifold);
        // The result takes contacts in its own order: from body1 to body0, on body1.
        if (touching && m_swapped)
            result->addContactPoint(-c.m_normalOnB, c.m_pointOnB + c.m_normalOnB * c.m_distance,
                                    c.m_distance);
        else if (touching)
            result->addContactPoint(c.m_normalOnB, c.m_pointOnB, c.m_distance);
        if (!m_ownManifold)
            return;
        result->refreshContactPoints();
        // Drifted apart: the pair holds no manifold until it comes near again.
        if (!touching && m_manifold->getNumContacts() == 0)
        {
            m_dispatcher->releaseManifold(m_manifold);
            m_manifold = nullptr;
            m_ownManifold = false;
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_manifold && m_ownManifold)
            manifolds.push_back(m_manifold);
    }

private:
    btPersistentManifold* m_manifold;
    bool m_ownManifold = false;
    ContactFunction m_contact;
    bool m_swapped;
    btScalar m_reach;
};

} // namespace

class CapsuleCollision::CreateFunc : public btCollisionAlgorithmCreateFunc
{
public:
    CreateFunc(ContactFunction contact, bool swapped) : m_contact(contact) { m_swapped = swapped; }

    btCollisionAlgorithm* CreateCollisionAlgorithm(btCollisionAlgorithmConstructionInfo& ci,
                                                   const btCollisionObjectWrapper* body0,
                                                   const btCollisionObjectWrapper* body1) override
    {
        void* memory = ci.m_dispatcher1->allocateCollisionAlgorithm(sizeof(CapsulePairAlgorithm));
        return new (memory) CapsulePairAlgorithm(ci, body0, body1, m_contact, m_swapped);
    }

private:
    ContactFunction m_contact;
};

CapsuleCollision::CapsuleCollision() = default;
CapsuleCollision::~CapsuleCollision() = default;

void CapsuleCollision::Add(btCollisionDispatcher& dispatcher, int first, int second, bool swapped,
                           bool withBox)
{
    m_funcs.push_back(std::make_unique<CreateFunc>(withBox ? &RoundBox : &RoundRound, swapped));
    dispatcher.registerCollisionCreateFunc(first, second, m_funcs.back().get());
}

void CapsuleCollision::Register(btCollisionDispatcher& dispatcher)
{
    for (int first : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE})
        for (int second : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE})
            Add(dispatcher, first, second, false, false);
}

void CapsuleCollision::RegisterBoxes(btCollisionDispatcher& dispatcher)
{
    for (int round : {CAPSULE_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE})
    {
        Add(dispatcher, round, BOX_SHAPE_PROXYTYPE, false, true);
        Add(dispatcher, BOX_SHAPE_PROXYTYPE, round, true, true);
    }
}

bool ShapesOverlap(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                   const btTransform& tb)
{
    const int typeA = a.getShapeType(), typeB = b.getShapeType();
    if (IsRound(typeA) && IsRound(typeB))
        return RoundsOverlap(CoreOf(a, ta), CoreOf(b, tb));
    if (IsRound(typeA) && typeB == BOX_SHAPE_PROXYTYPE)
        return RoundOverlapsBox(CoreOf(a, ta), static_cast<const btBoxShape&>(b), tb);
    if (typeA == BOX_SHAPE_PROXYTYPE && IsRound(typeB))
        return RoundOverlapsBox(CoreOf(b, tb), static_cast<const btBoxShape&>(a), ta);
    if (typeA == BOX_SHAPE_PROXYTYPE && typeB == BOX_SHAPE_PROXYTYPE)
    {
        const auto& boxA = static_cast<const btBoxShape&>(a);
        const auto& boxB = static_cast<const btBoxShape&>(b);
        btScalar unsure;
        const btScalar gap = LargestBoxGap(boxA.getHalfExtentsWithoutMargin(), ta,
                                           boxB.getHalfExtentsWithoutMargin(), tb, unsure);
        if (gap < -unsure)
            return true;
        if (gap >= a.getMargin() + b.getMargin())
            return false;
        // Cores apart by less than the margins: their true distance decides (corners are rounded).
    }
    return GeneralOverlap(a, ta, b, tb);
}

} // namespace platform
