#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <vector>

namespace platform
{

class JointConstraint;

// The world's constraint solver: the library's sequential impulse solver with its passes over the
// rows done here, inline and four lanes at a time. Every row sees the same arithmetic in the same
// order as in the library's passes, and joint rows are only reordered where they share no moving
// body, so a step ends with the same velocities to the bit, for well under half the instructions per
// row. Modes the world never sets (random row order, contacts interleaved with friction, rolling
// friction) and constraints that solve themselves go to the library's passes.
class PhysicsSolver : public btSequentialImpulseConstraintSolver
{
public:
    btScalar solveGroup(btCollisionObject** bodies, int numBodies, btPersistentManifold** manifolds,
                        int numManifolds, btTypedConstraint** constraints, int numConstraints,
                        const btContactSolverInfo& info, btIDebugDraw* debugDrawer,
                        btDispatcher* dispatcher) override;

protected:
    void convertJoints(btTypedConstraint** constraints, int numConstraints,
                       const btContactSolverInfo& info) override;
    btScalar solveSingleIteration(int iteration, btCollisionObject** bodies, int numBodies,
                                  btPersistentManifold** manifolds, int numManifolds,
                                  btTypedConstraint** constraints, int numConstraints,
                                  const btContactSolverInfo& info, btIDebugDraw* debugDrawer) override;

private:
    enum class Kind
    {
        JOINT,
        CONTACT,
        FRICTION
    };
    struct Step
    {
        btSolverConstraint* m_row;
        btSolverBody* m_a;
        btSolverBody* m_b;
        const btScalar* m_push; // friction: its contact's impulse
        int m_iterations;       // the row is solved in the iterations before this one
        Kind m_kind;
    };
    void Schedule(const btContactSolverInfo& info);
    void BuildRows(btSolverConstraint* rows, JointConstraint& joint, int bodyA, int bodyB,
                   const btContactSolverInfo& info);

    // What is left of a solve's bodies, contacts and joints once those of sleeping islands are out.
    std::vector<btCollisionObject*> m_bodies;
    std::vector<btPersistentManifold*> m_manifolds;
    std::vector<btTypedConstraint*> m_constraints;
    // Whether this solve's rows are all ours to pass over; found at its first iteration.
    bool m_inline = false;
    std::vector<Step> m_ordered;  // as solved
    std::vector<int> m_levels;    // of the joint rows in the library's order
    std::vector<int> m_bodyLevel; // of the last joint row on each body
    std::vector<int> m_start;     // of each level's rows in m_ordered
};

} // namespace platform
