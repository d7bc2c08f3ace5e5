/*
 * Turns a joint between two bodies into velocity rows for the Bullet solver. getInfo1 comes first:
 * it stores the current pose and the limit's direction and distance, and reports the row count.
 * Rows builds from that stored state and not from the bodies, so it is only valid after getInfo1.
 * getInfo2 copies the result into the solver's strided arrays.
 */
#include "platform/physics/JointConstraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace platform
{

namespace
{
// Share of the position error corrected per step; stiffer than the solver's default so held items
// keep close to the hands that carry them.
constexpr btScalar JOINT_ERP = 0.5f;
} // namespace

// A negative limit is taken as zero. m_frame holds nothing usable until getInfo1 fills it.
JointConstraint::JointConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA,
                                 const btVector3& pivotB, const btMatrix3x3& axesA,
                                 const std::array<Motion, 3>& motion, btScalar limit)
    : btTypedConstraint(D6_CONSTRAINT_TYPE, a, b), m_pivotA(pivotA), m_pivotB(pivotB), m_axesA(axesA),
      m_motion(motion), m_limit(limit < 0 ? 0 : limit)
{
}

JointConstraint::Frame JointConstraint::Current() const
{
    const btTransform& ta = m_rbA.getCenterOfMassTransform();
    const btTransform& tb = m_rbB.getCenterOfMassTransform();
    Frame f;
    f.m_armA = ta.getBasis() * m_pivotA;
    f.m_armB = tb.getBasis() * m_pivotB;
    f.m_separation = (ta.getOrigin() + f.m_armA) - (tb.getOrigin() + f.m_armB);
    f.m_axes = ta.getBasis() * m_axesA;
    return f;
}

bool JointConstraint::LimitRow(const Frame& frame, btVector3& direction, btScalar& distance) const
{
    btVector3 along(0, 0, 0);
    bool any = false;
    for (int i = 0; i < 3; ++i)
        if (m_motion[i] == Motion::LIMITED)
        {
            // Summing the projections gives one round limit: with x and y limited, z free and a
            // separation of (3, 4, 5), along is (3, 4, 0) and distance is 5.
            btVector3 axis = frame.m_axes.getColumn(i);
            along += axis * axis.dot(frame.m_separation);
            any = true;
        }
    distance = along.length();
    // Coinciding anchors give no direction and would divide by zero, so the row is dropped for
    // this step.
    if (!any || distance < SIMD_EPSILON)
        return false;
    direction = along / distance;
    return true;
}

void JointConstraint::getInfo1(btConstraintInfo1* info)
{
    m_frame = Current();
    int rows = 0;
    for (Motion m : m_motion)
        rows += m == Motion::LOCKED ? 1 : 0;
    // Counted even while the anchors are inside the limit, since the row must stop them from
    // overshooting it.
    m_limitRow = LimitRow(m_frame, m_limitDirection, m_limitDistance);
    if (m_limitRow)
        ++rows;
    info->m_numConstraintRows = rows;
    info->nub = 0;
}

int JointConstraint::Rows(btScalar fps, Row* rows) const
{
    const Frame& f = m_frame;
    const btScalar k = fps * JOINT_ERP;
    int n = 0;
    for (int i = 0; i < 3; ++i)
    {
        if (m_motion[i] != Motion::LOCKED)
            continue;
        Row& r = rows[n++];
        r.m_axis = f.m_axes.getColumn(i);
        r.m_turnA = f.m_armA.cross(r.m_axis);
        r.m_turnB = f.m_armB.cross(r.m_axis);
        // At 50 fps k is 25, so a 0.02 separation asks for -0.5, which halves the gap in one step.
        r.m_error = -k * r.m_axis.dot(f.m_separation);
        r.m_lower = -SIMD_INFINITY;
        r.m_upper = SIMD_INFINITY;
    }
    if (m_limitRow)
    {
        // At 50 fps with a limit of 0.5, a distance of 0.4 allows parting at 5, while 0.6 asks for
        // -5, the whole excess in one step without JOINT_ERP.
        Row& r = rows[n++];
        r.m_axis = m_limitDirection;
        r.m_turnA = f.m_armA.cross(r.m_axis);
        r.m_turnB = f.m_armB.cross(r.m_axis);
        // Inside the limit the row lets the anchors close the remaining gap within this step, no more,
        // so a body falling into its limit stops at it instead of a step beyond.
        r.m_error = fps * (m_limit - m_limitDistance);
        // Only pulls the anchors together.
        r.m_lower = -SIMD_INFINITY;
        r.m_upper = 0;
    }
    return n;
}

void JointConstraint::getInfo2(btConstraintInfo2* info)
{
    Row rows[MAX_ROWS];
    const int n = Rows(info->fps, rows);
    for (int row = 0; row < n; ++row)
    {
        const Row& r = rows[row];
        const int s = row * info->rowskip;
        for (int k = 0; k < 3; ++k)
        {
            info->m_J1linearAxis[s + k] = r.m_axis[k];
            info->m_J1angularAxis[s + k] = r.m_turnA[k];
            if (info->m_J2linearAxis)
                info->m_J2linearAxis[s + k] = -r.m_axis[k];
            // Negated because the row measures A's velocity minus B's.
            info->m_J2angularAxis[s + k] = -r.m_turnB[k];
        }
        info->m_constraintError[s] = r.m_error;
        info->m_lowerLimit[s] = r.m_lower;
        info->m_upperLimit[s] = r.m_upper;
    }
}

} // namespace platform
