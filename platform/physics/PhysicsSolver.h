#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace platform
{

// The world's constraint solver: the library's sequential impulse solver with its passes over the
// rows done here, inline and four lanes at a time. Every row sees the same arithmetic in the same
// order as in the library's passes, so a step ends with the same velocities to the bit, for well under
// half the instructions per row. Modes the world never sets (random row order, contacts interleaved
// with friction, rolling friction) and constraints that solve themselves go to the library's passes.
class PhysicsSolver : public btSequentialImpulseConstraintSolver
{
protected:
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    // Whether this solve's rows are all ours to pass over; found at its first iteration.
    bool m_inline = false;
};

} // namespace platform
