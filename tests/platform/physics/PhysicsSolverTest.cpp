/*
 * Checks that platform::PhysicsSolver ends in the same state as Bullet's sequential impulse
 * solver, down to the last bit. Heap builds one fixed scene around the solver it is handed; Run
 * steps it and returns the state of its bodies as a flat list of floats. The test gives two heaps
 * the same settings and different solvers, then compares the lists. Bodies are found by the order
 * in which the constructor adds them, so that order matters.
 */
#include "platform/physics/PhysicsSolver.h"
#include "platform/physics/JointConstraint.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace
{

using platform::JointConstraint;
using Motion = JointConstraint::Motion;

// A heap of boxes, capsules and balls falling onto a floor and each other, chains of them held by
// locked and limited joints (one to the world), and a kinematic paddle sweeping through: contacts,
// friction, joint rows and a limit that is sometimes slack; aside, a short stack of boxes and a pair
// of jointed balls that come to rest and fall asleep. Every body's final state, bit for bit.
struct Heap
{
    btDefaultCollisionConfiguration m_configuration;
    btCollisionDispatcher m_dispatcher{&m_configuration};
    btDbvtBroadphase m_broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_world;
    std::vector<std::unique_ptr<btCollisionShape>> m_shapes;
    std::vector<std::unique_ptr<btRigidBody>> m_bodies;
    std::vector<std::unique_ptr<btTypedConstraint>> m_joints;

    // Takes ownership of the shape. A mass of 0 leaves the inertia at zero and gives a static body
    // in Bullet. The returned pointer stays valid while m_bodies grows, because the vector holds
    // pointers and not the bodies.
    btRigidBody* Add(btCollisionShape* shape, float mass, const btVector3& at, const btQuaternion& turn)
    {
        m_shapes.emplace_back(shape);
        btVector3 inertia(0, 0, 0);
        if (mass > 0)
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = btTransform(turn, at);
        info.m_friction = 0.7f;
        m_bodies.push_back(std::make_unique<btRigidBody>(info));
        m_world->addRigidBody(m_bodies.back().get());
        return m_bodies.back().get();
    }

    void Join(btRigidBody& a, btRigidBody& b, const btVector3& pivotA, const btVector3& pivotB,
              const std::array<Motion, 3>& motion, float limit)
    {
        m_joints.push_back(std::make_unique<JointConstraint>(a, b, pivotA, pivotB, btMatrix3x3::getIdentity(),
                                                             motion, limit));
        // true turns off collisions between the two joined bodies, so contacts do not work against
        // the joint.
        m_world->addConstraint(m_joints.back().get(), true);
    }

    // Index 0 is the floor, 1 to 24 the heap, 25 to 27 the stack, 28 and 29 the jointed balls, and
    // 30 the paddle, which must stay last because Run takes m_bodies.back().
    Heap(std::unique_ptr<btSequentialImpulseConstraintSolver> solver, int solverMode, bool oneIsland)
        : m_solver(std::move(solver))
    {
        m_world = std::make_unique<btDiscreteDynamicsWorld>(&m_dispatcher, &m_broadphase, m_solver.get(),
                                                            &m_configuration);
        m_world->getSolverInfo().m_solverMode = solverMode;
        m_world->getSimulationIslandManager()->setSplitIslands(!oneIsland);
        Add(new btBoxShape(btVector3(20, 0.5f, 20)), 0, btVector3(0, -0.5f, 0), btQuaternion::getIdentity());
        // Start heights run from 0.6 to 10.95, staggered in x and z, so the bodies land one after
        // another and off centre. The shape repeats after 3 and the mass after 4, so a combination
        // recurs after 12.
        for (int i = 0; i < 24; ++i)
        {
            const btVector3 at(0.35f * (i % 4) - 0.5f, 0.6f + 0.45f * i, 0.3f * (i % 3) - 0.3f);
            const btQuaternion turn(btVector3(0.3f, 1, 0.2f * i).normalized(), 0.4f * i);
            btCollisionShape* shape = nullptr;
            if (i % 3 == 0)
                shape = new btBoxShape(btVector3(0.3f, 0.2f, 0.25f));
            else if (i % 3 == 1)
                shape = new btCapsuleShape(0.12f, 0.4f);
            else
                shape = new btSphereShape(0.18f);
            Add(shape, 1.0f + 0.5f * (i % 4), at, turn);
        }
        // Joins 1-2, 5-6, 9-10, 13-14 and 17-18; counting from 1 skips the floor.
        for (int i = 1; i + 3 < 24; i += 4)
            Join(*m_bodies[i], *m_bodies[i + 1], btVector3(0, 0.2f, 0), btVector3(0, -0.2f, 0),
                 {Motion::LOCKED, Motion::LOCKED, Motion::LOCKED}, 0);
        // Joins 3-6, 9-12 and 15-18. Each shares a body with a pair above, which makes chains of
        // three such as 3-6-5.
        for (int i = 3; i + 3 < 24; i += 6)
            Join(*m_bodies[i], *m_bodies[i + 3], btVector3(0.1f, 0, 0), btVector3(-0.1f, 0, 0),
                 {Motion::LIMITED, Motion::LOCKED, Motion::LIMITED}, 0.15f);
        // The fixed body sits at the world's origin, so its pivot is a world point. Body 24 starts
        // at height 10.95, far outside the 0.6 allowed around height 4, so this limit is exceeded
        // from the start.
        Join(*m_bodies[24], btTypedConstraint::getFixedBody(), btVector3(0, 0.1f, 0), btVector3(0.5f, 4, 0),
             {Motion::LIMITED, Motion::LIMITED, Motion::LIMITED}, 0.6f);
        // Boxes 0.4 high with centres 0.45 apart start with gaps of 0.05 and drop gently into a
        // stack.
        for (int i = 0; i < 3; ++i)
            Add(new btBoxShape(btVector3(0.3f, 0.2f, 0.3f)), 1.0f, btVector3(8, 0.25f + 0.45f * i, 0.05f * i),
                btQuaternion(btVector3(0, 1, 0), 0.3f * i));
        btRigidBody* left =
            Add(new btSphereShape(0.2f), 1.0f, btVector3(8, 0.3f, 3), btQuaternion::getIdentity());
        btRigidBody* right =
            Add(new btSphereShape(0.2f), 1.0f, btVector3(8.5f, 0.3f, 3), btQuaternion::getIdentity());
        // The centres are 0.5 apart and each pivot reaches 0.25 inwards, so the joint starts with
        // no error.
        Join(*left, *right, btVector3(0.25f, 0, 0), btVector3(-0.25f, 0, 0),
             {Motion::LOCKED, Motion::LOCKED, Motion::LOCKED}, 0);
        btRigidBody* paddle = Add(new btBoxShape(btVector3(0.1f, 0.4f, 1.5f)), 0, btVector3(-2, 0.4f, 0),
                                  btQuaternion::getIdentity());
        paddle->setCollisionFlags(paddle->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Bullet gives a sleeping kinematic body no velocity from its moves, so the paddle must
        // stay awake.
        paddle->setActivationState(DISABLE_DEACTIVATION);
    }

    std::vector<float> Run(int steps)
    {
        btRigidBody& paddle = *m_bodies.back();
        for (int s = 0; s < steps; ++s)
        {
            btTransform t = paddle.getWorldTransform();
            t.setOrigin(btVector3(-2 + 0.02f * s, 0.4f, 0));
            paddle.setWorldTransform(t); // the world takes its velocity from the move
            // With zero substeps Bullet advances by exactly the time given, one step per call,
            // without saving up time or interpolating poses.
            m_world->stepSimulation(1.0f / 60, 0, 1.0f / 60);
        }
        // 18 floats a body: 3 of position, 9 of rotation and 6 of velocity, so 558 for the 31
        // bodies.
        std::vector<float> state;
        for (const auto& body : m_bodies)
        {
            const btTransform& t = body->getWorldTransform();
            for (int i = 0; i < 3; ++i)
            {
                state.push_back(t.getOrigin()[i]);
                for (int k = 0; k < 3; ++k)
                    state.push_back(t.getBasis()[i][k]);
                state.push_back(body->getLinearVelocity()[i]);
                state.push_back(body->getAngularVelocity()[i]);
            }
        }
        return state;
    }
};

TEST(PhysicsSolverTest, EndsInTheLibrarySolversStateToTheBit)
{
    const int world = SOLVER_USE_WARMSTARTING | SOLVER_SIMD;
    const struct
    {
        const char* m_name;
        int m_mode;
        bool m_oneIsland;
    } cases[] = {
        {"the world's mode", world, false},
        // Sleeping islands reach the solver too; ours leaves them out.
        {"one pass over all islands", world, true},
        {"two friction directions", world | SOLVER_USE_2_FRICTION_DIRECTIONS, false},
        {"no warm start", SOLVER_SIMD, false},
        {"random order (the library's passes)", SOLVER_USE_WARMSTARTING | SOLVER_RANDMIZE_ORDER, false},
        {"interleaved friction (the library's passes)",
         SOLVER_USE_WARMSTARTING | SOLVER_INTERLEAVE_CONTACT_AND_FRICTION_CONSTRAINTS, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Heap library(std::make_unique<btSequentialImpulseConstraintSolver>(), c.m_mode, c.m_oneIsland);
        Heap ours(std::make_unique<platform::PhysicsSolver>(), c.m_mode, c.m_oneIsland);
        const std::vector<float> expected = library.Run(240);
        const std::vector<float> actual = ours.Run(240);
        // The comparison below reads this many floats from both lists, so a mismatch must stop the
        // test first.
        ASSERT_EQ(actual.size(), expected.size());
        // Compares bits, not values: 0.0 and -0.0 would count as different.
        EXPECT_EQ(std::memcmp(actual.data(), expected.data(), actual.size() * sizeof(float)), 0);
        // The heap moved: the solver had contacts and joints to work on.
        Heap still(std::make_unique<btSequentialImpulseConstraintSolver>(), c.m_mode, c.m_oneIsland);
        EXPECT_NE(still.Run(1), expected);
        // Part of it slept through the end while the rest still moved.
        int asleep = 0;
        for (const auto& body : ours.m_bodies)
            asleep += body->getActivationState() == ISLAND_SLEEPING ? 1 : 0;
        // 240 steps are 4 seconds, longer than the 2 seconds of near stillness Bullet asks for by
        // default before a body may sleep.
        EXPECT_GT(asleep, 0);
        EXPECT_LT(asleep, 20);
    }
}

} // namespace
