#include "platform/physics/PhysicsSolver.h"

#include "platform/physics/JointConstraint.h"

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

// One row: the impulse that brings the bodies' relative velocity along the row to what the row asks,
// clamped to the row's bounds, applied to both bodies. Products are taken lane by lane and summed
// x, y, then z, as the library's scalar code does, so the result is the same to the bit. Returns the
// row's residual as the library weighs it.
template <bool LOWER_ONLY> inline btScalar Resolve(btSolverBody& a, btSolverBody& b, btSolverConstraint& c)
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
    else if (!LOWER_ONLY && sum > c.m_upperLimit)
    {
        impulse = c.m_upperLimit - applied;
        c.m_appliedImpulse = c.m_upperLimit;
    }
    else
        c.m_appliedImpulse = sum;

    const __m128 impulses = _mm_set1_ps(impulse);
    if (a.m_originalBody)
    {
        AddTo(a.m_deltaLinearVelocity,
              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(c.m_contactNormal1), Load(a.m_invMass)), impulses),
                         Load(a.m_linearFactor)));
        AddTo(a.m_deltaAngularVelocity,
              _mm_mul_ps(Load(c.m_angularComponentA), _mm_mul_ps(impulses, Load(a.m_angularFactor))));
    }
    if (b.m_originalBody)
    {
        AddTo(b.m_deltaLinearVelocity,
              _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(Load(c.m_contactNormal2), Load(b.m_invMass)), impulses),
                         Load(b.m_linearFactor)));
        AddTo(b.m_deltaAngularVelocity,
              _mm_mul_ps(Load(c.m_angularComponentB), _mm_mul_ps(impulses, Load(b.m_angularFactor))));
    }
    return btScalar(double(impulse) * (1.0 / double(c.m_jacDiagABInv)));
}

inline btScalar Larger(btScalar residual, btScalar row)
{
    return residual > row ? residual : row;
}

} // namespace
#endif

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
    }
#endif
    if (!m_inline)
        return btSequentialImpulseConstraintSolver::solveSingleIteration(iteration, bodies, numBodies,
                                                                         manifolds, numManifolds, constraints,
                                                                         numConstraints, info, debugDrawer);
#if defined(__SSE2__)
    btScalar residual = 0;
    const int jointRows = m_tmpSolverNonContactConstraintPool.size();
    for (int j = 0; j < jointRows; ++j)
    {
        btSolverConstraint& row = m_tmpSolverNonContactConstraintPool[m_orderNonContactConstraintPool[j]];
        if (iteration < row.m_overrideNumSolverIterations)
        {
            const btScalar r = Resolve<false>(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
            residual = Larger(residual, r * r);
        }
    }
    if (iteration >= info.m_numIterations)
        return residual;
    const int contactRows = m_tmpSolverContactConstraintPool.size();
    for (int j = 0; j < contactRows; ++j)
    {
        btSolverConstraint& row = m_tmpSolverContactConstraintPool[m_orderTmpConstraintPool[j]];
        const btScalar r = Resolve<true>(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                         m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
        residual = Larger(residual, r * r);
    }
    // Friction after all contacts, bounded by what its contact pushes now.
    const int frictionRows = m_tmpSolverContactFrictionConstraintPool.size();
    for (int j = 0; j < frictionRows; ++j)
    {
        btSolverConstraint& row = m_tmpSolverContactFrictionConstraintPool[m_orderFrictionConstraintPool[j]];
        const btScalar push = m_tmpSolverContactConstraintPool[row.m_frictionIndex].m_appliedImpulse;
        if (push > btScalar(0))
        {
            row.m_lowerLimit = -(row.m_friction * push);
            row.m_upperLimit = row.m_friction * push;
            const btScalar r = Resolve<false>(m_tmpSolverBodyPool[row.m_solverBodyIdA],
                                              m_tmpSolverBodyPool[row.m_solverBodyIdB], row);
            residual = Larger(residual, r * r);
        }
    }
    return residual;
#else
    return 0;
#endif
}

} // namespace platform
