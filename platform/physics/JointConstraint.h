#pragma once

#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>
#include <array>

namespace platform
{

// The solver side of a ConfigurableJoint: one velocity row per locked axis and, along the separation
// on the limited axes, one row that only pulls the anchors together and only as far as the limit. Rotation is
// left free. A per-axis box limit would let three limited axes reach 1.7 times the limit in a corner,
// hence this small constraint rather than a six-axis one.
class JointConstraint : public btTypedConstraint
{
public:
    enum class Motion
    {
        LOCKED,
        LIMITED,
        FREE
    };

    // Pivots are in each body's own frame; the axes (columns) in the first body's frame.
    JointConstraint(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
                    const btMatrix3x3& axesA, const std::array<Motion, 3>& motion, btScalar limit);

    // One row: the velocity of pivot A minus that of pivot B along the axis (the turns are each arm
    // crossed with it), driven by the error term within the bounds.
    struct Row
    {
        btVector3 m_axis, m_turnA, m_turnB;
        btScalar m_error, m_lower, m_upper;
    };
    static constexpr int MAX_ROWS = 4;
    // The rows the last getInfo1 counted, in the order getInfo2 writes them, for steps of 1/fps.
    int Rows(btScalar fps, Row* rows) const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    struct Frame
    {
        btVector3 m_armA, m_armB; // from each centre of mass to its pivot, world axes
        btVector3 m_separation;   // pivot A minus pivot B
        btMatrix3x3 m_axes;       // joint axes in world space (columns)
    };
    Frame Current() const;
    // The direction and length of the separation along the limited axes; false without any.
    bool LimitRow(const Frame& frame, btVector3& direction, btScalar& distance) const;

    btVector3 m_pivotA, m_pivotB;
    btMatrix3x3 m_axesA;
    std::array<Motion, 3> m_motion;
    btScalar m_limit;
    // Found when the solver counts the rows and used when it builds them, the bodies unmoved between.
    Frame m_frame;
    bool m_limitRow = false;
    btVector3 m_limitDirection{0, 0, 0};
    btScalar m_limitDistance = 0;
};

} // namespace platform
