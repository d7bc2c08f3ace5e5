#include "platform/physics/PhysicsSolver.h"

#include "platform/physics/JointConstraint.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform
{

#if defined(__SSE2__)
namespace
{

inline __m128 Load(const btVector3& v)
{
    return _mm_loadu_ps(v.m_floats);
}

// Adds the first three lanes of change to v; its fourth lane is left as it is.
inline void AddTo(btVector3& v, __m128 change)
{
    const __m128 xyz = _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1));
    _mm_storeu_ps(v.m_floats, _mm_add_ps(Load(v), _mm_and_ps(change, xyz)));
}

// A row's impulse changes one body's velocities along the row's direction and turn.
inline void Push(btSolverBody& body, const btVector3& normal, const btVector3& angular, __m128 impulses)
{
    AddTo(body.m_deltaLinearVelocity,
          _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(normal), Load(body.m_invMass)), impulses),
                     Load(body.m_linearFactor)));
    AddTo(body.m_deltaAngularVelocity,
          _mm_mul_ps(Load(angular), _mm_mul_ps(impulses, Load(body.m_angularFactor))));
}

// One row: the impulse that brings the bodies' relative velocity along the row to what the row asks,
// clamped to the row's bounds (a contact's upper one is infinite), applied to both bodies. Products
// are taken lane by lane and summed x, y, then z, as the library's scalar code does, so the result is
// the same to the bit. Returns the row's residual as the library weighs it.
inline btScalar Resolve(btSolverBody& a, btSolverBody& b, btSolverConstraint& c, btScalar upper)
{
    __m128 linearA = _mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_deltaLinearVelocity));
    __m128 angularA = _mm_mul_ps(Load(c.m_relpos1CrossNormal), Load(a.m_deltaAngularVelocity));
    __m128 linearB = _mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_deltaLinearVelocity));
    __m128 angularB = _mm_mul_ps(Load(c.m_relpos2CrossNormal), Load(b.m_deltaAngularVelocity));
    _MM_TRANSPOSE4_PS(linearA, angularA, linearB, angularB);
    // Lanes: the four dot products (linear and angular of A, then of B).
    const __m128 dots = _mm_add_ps(_mm_add_ps(linearA, angularA), linearB);
    const __m128 sums = _mm_add_ps(dots, _mm_shuffle_ps(dots, dots, _MM_SHUFFLE(2, 3, 0, 1)));
    const btScalar velocityA = _mm_cvtss_f32(sums);
    const btScalar velocityB = _mm_cvtss_f32(_mm_movehl_ps(sums, sums));

    const btScalar applied = c.m_appliedImpulse;
    btScalar impulse = c.m_rhs - applied * c.m_cfm;
    impulse -= velocityA * c.m_jacDiagABInv;
    impulse -= velocityB * c.m_jacDiagABInv;
    const btScalar sum = applied + impulse;
    if (sum < c.m_lowerLimit)
    {
        impulse = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    }
    else if (sum > upper)
    {
        impulse = upper - applied;
        c.m_appliedImpulse = upper;
    }
    else
        c.m_appliedImpulse = sum;

    const __m128 impulses = _mm_set1_ps(impulse);
    if (a.m_originalBody)
        Push(a, c.m_contactNormal1, c.m_angularComponentA, impulses);
    if (b.m_originalBody)
        Push(b, c.m_contactNormal2, c.m_angularComponentB, impulses);
    return btScalar(double(impulse) * (1.0 / double(c.m_jacDiagABInv)));
}

inline btScalar Larger(btScalar residual, btScalar row)
{
    return residual > row ? residual : row;
}

} // namespace
#endif

namespace
{
// A body the solver would move this step.
bool Moves(const btCollisionObject& body)
{
    return !body.isStaticObject() && body.isActive();
}
// A simulated body whose island sleeps: nothing that moves touches it.
bool Resting(const btCollisionObject& body)
{
    return !body.isStaticOrKinematicObject() && !body.isActive();
}
} // namespace

// With all islands solved in one pass the world hands over sleeping islands too: their bodies, resting
// contacts and joints. Those touch nothing that moves (an island wakes whole), so leaving them out
// changes no moving body, and sleeping bodies stay where they fell asleep, as when islands are solved
// one by one.
btScalar PhysicsSolver::solveGroup(btCollisionObject** bodies, int numBodies,
                                   btPersistentManifold** manifolds, int numManifolds,
                                   btTypedConstraint** constraints, int numConstraints,
                                   const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                                   btDispatcher* dispatcher)
{
    m_manifolds.clear();
    m_constraints.clear();
    m_bodies.clear();
    bool resting = false; // a kept contact or joint holds a sleeping body
    for (int i = 0; i < numManifolds; ++i)
    {
        const btCollisionObject& a = *manifolds[i]->getBody0();
        const btCollisionObject& b = *manifolds[i]->getBody1();
        if (!Moves(a) && !Moves(b))
            continue;
        m_manifolds.push_back(manifolds[i]);
        resting = resting || Resting(a) || Resting(b);
    }
    for (int i = 0; i < numConstraints; ++i)
    {
        const btRigidBody& a = constraints[i]->getRigidBodyA();
        const btRigidBody& b = constraints[i]->getRigidBodyB();
        if (!Moves(a) && !Moves(b))
            continue;
        m_constraints.push_back(constraints[i]);
        resting = resting || Resting(a) || Resting(b);
    }
    // A sleeping body that a kept contact or joint still holds (one that joins no island) needs all the
    // bodies as handed over.
    for (int i = 0; i < numBodies; ++i)
        if (resting || !Resting(*bodies[i]))
            m_bodies.push_back(bodies[i]);
    return btSequentialImpulseConstraintSolver::solveGroup(
        m_bodies.data(), int(m_bodies.size()), m_manifolds.data(), int(m_manifolds.size()),
        m_constraints.data(), int(m_constraints.size()), info, debugDrawer, dispatcher);
}

// Our joints know the shape of their rows, so the rows are built here directly: the library's
// arithmetic for each row, in its order, without its general per-row set-up.
void PhysicsSolver::convertJoints(btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info)
{
    for (int i = 0; i < numConstraints; ++i)
        if (typeid(*constraints[i]) != typeid(JointConstraint) || constraints[i]->getJointFeedback())
        {
            btSequentialImpulseConstraintSolver::convertJoints(constraints, numConstraints, info);
            return;
        }
    m_tmpConstraintSizesPool.resizeNoInitialize(numConstraints);
    int total = 0;
    for (int i = 0; i < numConstraints; ++i)
    {
        auto& joint = static_cast<JointConstraint&>(*constraints[i]);
        btTypedConstraint::btConstraintInfo1& size = m_tmpConstraintSizesPool[i];
        joint.internalSetAppliedImpulse(0);
        if (joint.isEnabled())
            joint.JointConstraint::getInfo1(&size);
        else
            size.m_numConstraintRows = size.nub = 0;
        total += size.m_numConstraintRows;
    }
    m_tmpSolverNonContactConstraintPool.resizeNoInitialize(total);
    int row = 0;
    for (int i = 0; i < numConstraints; ++i)
    {
        const int rows = m_tmpConstraintSizesPool[i].m_numConstraintRows;
        if (rows == 0)
            continue;
        auto& joint = static_cast<JointConstraint&>(*constraints[i]);
        const int bodyA = getOrInitSolverBody(joint.getRigidBodyA(), info.m_timeStep);
        const int bodyB = getOrInitSolverBody(joint.getRigidBodyB(), info.m_timeStep);
        BuildRows(&m_tmpSolverNonContactConstraintPool[row], joint, bodyA, bodyB, info);
        row += rows;
    }
}

void PhysicsSolver::BuildRows(btSolverConstraint* rows, JointConstraint& joint, int bodyA, int bodyB,
                              const btContactSolverInfo& info)
{
    const int iterations = joint.getOverrideNumSolverIterations() > 0 ? joint.getOverrideNumSolverIterations()
                                                                      : info.m_numIterations;
    m_maxOverrideNumSolverIterations = std::max(m_maxOverrideNumSolverIterations, iterations);
    const btRigidBody& a = joint.getRigidBodyA();
    const btRigidBody& b = joint.getRigidBodyB();
    const btSolverBody& solverA = m_tmpSolverBodyPool[bodyA];
    const btSolverBody& solverB = m_tmpSolverBodyPool[bodyB];
    // What each body's velocities will be before any row acts: this step's outside pushes added.
    const btVector3 none(0, 0, 0);
    const btVector3 velocityA =
        a.getLinearVelocity() + (solverA.m_originalBody ? solverA.m_externalForceImpulse : none);
    const btVector3 spinA =
        a.getAngularVelocity() + (solverA.m_originalBody ? solverA.m_externalTorqueImpulse : none);
    const btVector3 velocityB =
        b.getLinearVelocity() + (solverB.m_originalBody ? solverB.m_externalForceImpulse : none);
    const btVector3 spinB =
        b.getAngularVelocity() + (solverB.m_originalBody ? solverB.m_externalTorqueImpulse : none);
    const btScalar breaking = joint.getBreakingImpulseThreshold();

    JointConstraint::Row shapes[JointConstraint::MAX_ROWS];
    const int n = joint.Rows(btScalar(1) / info.m_timeStep, shapes);
    for (int i = 0; i < n; ++i)
    {
        const JointConstraint::Row& shape = shapes[i];
        btSolverConstraint& c = rows[i];
        c.m_contactNormal1 = shape.m_axis;
        c.m_relpos1CrossNormal = shape.m_turnA;
        c.m_contactNormal2 = -shape.m_axis;
        c.m_relpos2CrossNormal = -shape.m_turnB;
        c.m_lowerLimit = shape.m_lower <= -breaking ? -breaking : shape.m_lower;
        c.m_upperLimit = shape.m_upper >= breaking ? breaking : shape.m_upper;
        // The library sets the global mixing only on a joint's first row.
        c.m_cfm = i == 0 ? info.m_globalCfm : btScalar(0);
        c.m_appliedImpulse = 0;
        c.m_appliedPushImpulse = 0;
        c.m_friction = 0;
        c.m_rhsPenetration = 0;
        c.m_originalContactPoint = &joint;
        c.m_overrideNumSolverIterations = iterations;
        c.m_frictionIndex = 0;
        c.m_solverBodyIdA = bodyA;
        c.m_solverBodyIdB = bodyB;

        const btVector3 turnA = a.getInvInertiaTensorWorld() * c.m_relpos1CrossNormal;
        const btVector3 turnB = b.getInvInertiaTensorWorld() * c.m_relpos2CrossNormal;
        c.m_angularComponentA = turnA * a.getAngularFactor();
        c.m_angularComponentB = turnB * b.getAngularFactor();
        btScalar sum = (c.m_contactNormal1 * a.getInvMass()).dot(c.m_contactNormal1);
        sum += turnA.dot(c.m_relpos1CrossNormal);
        sum += (c.m_contactNormal2 * b.getInvMass()).dot(c.m_contactNormal2);
        sum += turnB.dot(c.m_relpos2CrossNormal);
        c.m_jacDiagABInv = btFabs(sum) > SIMD_EPSILON ? btScalar(1) / sum : btScalar(0);

        const btScalar along = c.m_contactNormal1.dot(velocityA) + c.m_relpos1CrossNormal.dot(spinA) +
                               (c.m_contactNormal2.dot(velocityB) + c.m_relpos2CrossNormal.dot(spinB));
        const btScalar velocityError = btScalar(0) - along * info.m_damping;
        c.m_rhs = shape.m_error * c.m_jacDiagABInv + velocityError * c.m_jacDiagABInv;
    }
}

// Joint rows that share no moving body commute exactly: each reads and writes only its own two
// bodies. The library's order is kept for the joint rows of every body, and rows of one level (which
// share none) follow each other, so the processor works on several ragdolls at once instead of
// waiting on one ragdoll's chain of joints. Contacts and friction keep the library's order, which
// walks memory in step with the rows' building.
void PhysicsSolver::Schedule(const btContactSolverInfo& info)
{
    const int joints = m_tmpSolverNonContactConstraintPool.size();
    const int contacts = m_tmpSolverContactConstraintPool.size();
    const int frictions = m_tmpSolverContactFrictionConstraintPool.size();
    auto step = [this](btSolverConstraint& row, Kind kind, int iterations, const btScalar* push)
    {
        return Step{&row,
                    &m_tmpSolverBodyPool[row.m_solverBodyIdA],
                    &m_tmpSolverBodyPool[row.m_solverBodyIdB],
                    push,
                    iterations,
                    kind};
    };

    // A joint row's level: one more than that of the last joint row on either of its moving bodies
    // (the fixed body is never written, so it orders nothing).
    m_bodyLevel.assign(size_t(m_tmpSolverBodyPool.size()), 0);
    m_levels.resize(size_t(joints));
    int top = 0;
    for (int j = 0; j < joints; ++j)
    {
        const btSolverConstraint& row =
            m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        const bool movesA = m_tmpSolverBodyPool[row.m_solverBodyIdA].m_originalBody != nullptr;
        const bool movesB = m_tmpSolverBodyPool[row.m_solverBodyIdB].m_originalBody != nullptr;
        int& a = m_bodyLevel[size_t(row.m_solverBodyIdA)];
        int& b = m_bodyLevel[size_t(row.m_solverBodyIdB)];
        const int level = std::max(movesA ? a : 0, movesB ? b : 0) + 1;
        if (movesA)
            a = level;
        if (movesB)
            b = level;
        m_levels[size_t(j)] = level;
        top = std::max(top, level);
    }
    // By level, in the library's order within one.
    m_start.assign(size_t(top) + 1, 0);
    for (int level : m_levels)
        ++m_start[size_t(level)];
    int sum = 0;
    for (int& start : m_start)
    {
        const int count = start;
        start = sum;
        sum += count;
    }
    m_ordered.resize(size_t(joints + contacts + frictions));
    for (int j = 0; j < joints; ++j)
    {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        m_ordered[size_t(m_start[size_t(m_levels[size_t(j)])]++)] =
            step(row, Kind::JOINT, row.m_overrideNumSolverIterations, nullptr);
    }
    Step* out = m_ordered.data() + joints;
    for (int j = 0; j < contacts; ++j)
        *out++ = step(m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]], Kind::CONTACT,
                      info.m_numIterations, nullptr);
    for (int j = 0; j < frictions; ++j)
    {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        *out++ = step(row, Kind::FRICTION, info.m_numIterations,
                      &m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse);
    }
}

btScalar PhysicsSolver::solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                             btPersistentManifold** manifolds, int numManifolds,
                                             btTypedConstraint** constraints, int numConstraints,
                                             const btContactSolverInfo& info, btIDebugDraw* debugDrawer)
{
#if defined(__SSE2__)
    if (iteration == 0)
    {
        m_inline = !(info.m_solverMode &
                     (SOLVER_RANDMIZE_ORDER | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS)) &&
                   m_tmpSolverContactRollingFrictionConstraintPool.size() == 0;
        // Our joints only build rows; a constraint that solves itself needs the library's passes.
        for (int j = 0; j < numConstraints && m_inline; ++j)
            m_inline = typeid(*constraints[j]) == typeid(JointConstraint);
        if (m_inline)
            Schedule(info);
    }
#endif
    if (!m_inline)
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies,
                                                                         manifolds, numManifolds, constraints,
                                                                         numConstraints, info, debugDrawer);
#if defined(__SSE2__)
    // The largest residual does not depend on the order it is taken in.
    btScalar residual = 0;
    for (const Step& step : m_ordered)
    {
        if (iteration >= step.m_iterations)
            continue;
        btSolverConstraint& row = *step.m_row;
        btScalar upper = row.m_upperLimit;
        if (step.m_kind == Kind::CONTACT)
            upper = SIMD_INFINITY;
        else if (step.m_kind == Kind::FRICTION)
        {
            // Bounded by what its contact pushes now.
            const btScalar push = *step.m_push;
            if (!(push > btScalar(0)))
                continue;
            row.m_lowerLimit = -(row.m_friction * push);
            row.m_upperLimit = upper = row.m_friction * push;
        }
        const btScalar r = Resolve(*step.m_a, *step.m_b, row, upper);
        residual = Larger(residual, r * r);
    }
    return residual;
#else
    return 0;
#endif
}

} // namespace platform
