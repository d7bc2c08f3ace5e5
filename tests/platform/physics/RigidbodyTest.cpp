/*
 * Checks rigid bodies against results worked out by hand: velocities from queued forces, free
 * fall, resting heights, compound shapes, poses under a parent, teleports, kinematic pushing and
 * collision groups. Tests build a small scene in a StepEngine, run a known number of steps of 0.02
 * s and compare transforms, velocities or ray hits. Where there is a table, each case gets a fresh
 * engine, so no motion carries over. Poses are checked both ways: the simulation writes
 * transforms, and a transform moved by hand has to move the body.
 */
#include "PhysicsTestSupport.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using namespace physics_test;
using ForceMode = Rigidbody::ForceMode;

TEST(Rigidbody, QueuedForcesChangeVelocityAsTheirModesDefine)
{
    // A ball of mass 2 and radius 0.5 (moment of inertia 0.4 m r^2 = 0.2), 10 steps of 0.02 s.
    struct Case
    {
        const char* m_name;
        ForceMode m_mode;
        bool m_torque;
        bool m_everyStep;
        glm::vec3 m_expected;
    };
    const glm::vec3 push(4.0f, 0.0f, -2.0f);
    // Along x, where push is 4: force gives 4 / 2 * 0.2 s = 0.4, acceleration 0.8, impulse 4 / 2 =
    // 2 and velocity change 4. Torque divides by the moment of inertia instead: 4 / 0.2 * 0.2 s =
    // 4.
    const Case cases[] = {
        {"force", ForceMode::FORCE, false, true, push / 2.0f * 0.02f * 10.0f},
        {"acceleration", ForceMode::ACCELERATION, false, true, push * 0.02f * 10.0f},
        {"impulse", ForceMode::IMPULSE, false, false, push / 2.0f},
        {"velocity change", ForceMode::VELOCITY_CHANGE, false, false, push},
        {"torque", ForceMode::FORCE, true, true, push / 0.2f * 0.02f * 10.0f},
        {"angular velocity change", ForceMode::VELOCITY_CHANGE, true, false, push},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StepEngine e;
        Object* ball = Make(e, "Ball", glm::vec3(0.0f));
        Rigidbody* body = AddBody(ball, 2.0f, false);
        // The expected values have no damping term, so angular drag would make the torque cases
        // fall short.
        body->SetAngularDrag(0.0f);
        ball->AddComponent<SphereCollider>();
        int steps = 0;
        ball->AddComponent<StepHook>()->m_onStep = [&]
        {
            // Calls count from 0: the continuous modes push on calls 0 to 9, the instant ones on
            // call 0 alone. Later calls add nothing, so an extra step does not change the result.
            if (steps++ >= (c.m_everyStep ? 10 : 1))
                return;
            if (c.m_torque)
                body->AddTorque(push, c.m_mode);
            else
                body->AddForce(push, c.m_mode);
        };
        e.Frames(11); // the first frame starts the hook
        glm::vec3 v = c.m_torque ? body->AngularVelocity() : body->Velocity();
        EXPECT_NEAR(v.x, c.m_expected.x, 1e-3f);
        EXPECT_NEAR(v.y, c.m_expected.y, 1e-3f);
        EXPECT_NEAR(v.z, c.m_expected.z, 1e-3f);
    }
}

TEST(Rigidbody, GravityAndFrozenRotation)
{
    StepEngine e;
    Object* falling = Make(e, "Falling", glm::vec3(0, 100, 0));
    Rigidbody* fall = AddBody(falling);
    AddBox(falling);
    Object* floating = Make(e, "Floating", glm::vec3(10, 100, 0));
    Rigidbody* flo = AddBody(floating, 1.0f, false);
    AddBox(floating);
    flo->SetFreezeRotation(glm::bvec3(false, true, false));
    flo->SetAngularDrag(0.0f);
    e.Frames(1);
    // The frozen axis must swallow the y part of the torque, leaving 1 on x and 0 on y.
    flo->AddTorque(glm::vec3(1, 1, 0), ForceMode::VELOCITY_CHANGE);
    e.Frames(49);
    // Fifty steps: v = -g n dt, and each step moves by the velocity at its end.
    const float dt = platform::Time::FIXED_STEP, n = 50.0f;
    EXPECT_NEAR(fall->Velocity().y, -9.81f * n * dt, 1e-3f);
    // The sum of the steps is 9.81 * 0.0004 * 1275 = 5.003, where continuous motion would give
    // 4.905; the tolerance is tight enough to tell them apart.
    EXPECT_NEAR(falling->GetTransform().Position().y, 100.0f - 9.81f * dt * dt * n * (n + 1) / 2, 1e-3f);
    EXPECT_FLOAT_EQ(floating->GetTransform().Position().y, 100.0f);
    EXPECT_NEAR(flo->AngularVelocity().x, 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(flo->AngularVelocity().y, 0.0f);
}

TEST(Rigidbody, ShapesTakeTheObjectsScaleAndComeToRestOnTheFloor)
{
    struct Case
    {
        const char* m_name;
        std::function<void(Object*)> m_add;
        glm::vec3 m_scale;
        float m_restingHeight; // of the object's origin
    };
    // The resting height is the distance from the shape's lowest point up to the origin. A box
    // centred 1 above its origin has its underside at +0.5, so the origin ends at -0.5, below the
    // floor. The sphere takes the largest scale, 0.5 * 3 = 1.5. The upright capsule's half height
    // of 1 doubles to 2, while the one along x lies on its radius.
    const Case cases[] = {
        {"box scaled 2", [](Object* o) { AddBox(o); }, glm::vec3(2.0f), 1.0f},
        {"box with an offset centre", [](Object* o) { AddBox(o)->SetCenter(glm::vec3(0, 1, 0)); },
         glm::vec3(1.0f), -0.5f},
        {"sphere scaled 3 on one axis", [](Object* o) { o->AddComponent<SphereCollider>(); },
         glm::vec3(1, 3, 1), 1.5f},
        {"upright capsule stretched", [](Object* o) { o->AddComponent<CapsuleCollider>(); },
         glm::vec3(1, 2, 1), 2.0f},
        {"capsule along x",
         [](Object* o)
         { o->AddComponent<CapsuleCollider>()->SetDirection(CapsuleCollider::Direction::X_AXIS); },
         glm::vec3(1.0f), 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StepEngine e;
        Floor(e);
        Object* o = Make(e, "Thing", glm::vec3(0, 4, 0));
        o->GetTransform().SetLocalScale(c.m_scale);
        Rigidbody* body = AddBody(o);
        // Keeps the upright capsule from tipping over; turning about y does not change the height.
        body->SetFreezeRotation(glm::bvec3(true, false, true));
        c.m_add(o);
        // Three seconds: the fall from 4 takes less than one, and the rest is for settling.
        e.Frames(150);
        EXPECT_NEAR(o->GetTransform().Position().y, c.m_restingHeight, 0.03f);
        EXPECT_TRUE(body->IsSleeping() || glm::length(body->Velocity()) < 0.05f);
    }
}

TEST(Rigidbody, CollidersOnChildrenWithoutABodyFormOneShape)
{
    StepEngine e;
    Floor(e);
    // Two feet under a plank: the plank rests on them, level, with its origin 1.5 above the floor.
    Object* cart = Make(e, "Cart", glm::vec3(0, 3, 0));
    Rigidbody* body = AddBody(cart, 3.0f);
    AddBox(cart, glm::vec3(4.0f, 1.0f, 1.0f));
    Object* left = Make(e, "Left", glm::vec3(-1.5f, -1.0f, 0), &cart->GetTransform());
    BoxCollider* leftBox = AddBox(left);
    Object* right = Make(e, "Right", glm::vec3(1.5f, -1.0f, 0), &cart->GetTransform());
    AddBox(right);
    // A child with a body of its own is not part of the shape.
    Object* rider = Make(e, "Rider", glm::vec3(0, 2, 0), &cart->GetTransform());
    Rigidbody* riderBody = AddBody(rider);
    // A ball of radius 0.5 on the plank's top at 2 has its centre at 2.5, the height checked
    // below.
    SphereCollider* riderBall = rider->AddComponent<SphereCollider>();
    e.Frames(150);

    EXPECT_EQ(leftBox->AttachedRigidbody(), body);
    EXPECT_EQ(riderBall->AttachedRigidbody(), riderBody);
    EXPECT_NEAR(cart->GetTransform().Position().y, 1.5f, 0.03f);
    EXPECT_NEAR(glm::angle(cart->GetTransform().Rotation()), 0.0f, 0.01f);
    // The rider's ball rests on the plank's top at 2, without having fallen through it.
    EXPECT_NEAR(rider->GetTransform().Position().y, 2.5f, 0.03f);
    // Between the feet a ray from below reaches the plank's bottom face; from the side it meets a foot.
    platform::RaycastHit hit;
    // The plank's underside is at 1.5 - 0.5 = 1. Reaching it shows that the gap between the feet
    // is open, so the shape is not one box or hull around the parts.
    ASSERT_TRUE(e.World().Raycast(glm::vec3(0, 0.1f, 0), glm::vec3(0, 1, 0), 5.0f, ~0u, hit));
    EXPECT_NEAR(hit.m_point.y, 1.0f, 1e-3f);
    // The left foot spans x from -2 to -1, and height 0.5 is its middle.
    ASSERT_TRUE(e.World().Raycast(glm::vec3(-5, 0.5f, 0), glm::vec3(1, 0, 0), 10.0f, ~0u, hit));
    EXPECT_EQ(hit.m_collider, leftBox);
    EXPECT_NEAR(hit.m_point.x, -2.0f, 1e-3f);
}

TEST(Rigidbody, DynamicBodyUnderAParentWritesItsWorldPose)
{
    StepEngine e;
    Floor(e);
    Object* parent = Make(e, "Parent", glm::vec3(5, 2, 0));
    parent->GetTransform().SetLocalRotation(glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0)));
    parent->GetTransform().SetLocalScale(glm::vec3(2.0f));
    // Local (1, 3, 0) doubled is (2, 6, 0), a quarter turn about y makes it (0, 6, -2), and the
    // parent at (5, 2, 0) puts it at (5, 8, -2) in the world. The ball must fall straight down
    // from there.
    Object* ball = Make(e, "Ball", glm::vec3(1, 3, 0), &parent->GetTransform());
    Rigidbody* body = AddBody(ball);
    ball->AddComponent<SphereCollider>(); // radius 1 at the parent's scale
    const glm::vec3 start = ball->GetTransform().Position();
    e.Frames(150);
    glm::vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.x, start.x, 1e-3f);
    EXPECT_NEAR(p.z, start.z, 1e-3f);
    EXPECT_NEAR(p.y, 1.0f, 0.03f);
    EXPECT_NEAR(glm::distance(body->Position(), p), 0.0f, 1e-3f);
    // The local pose written back, mapped through the turned and doubled parent, must give the
    // same world point.
    EXPECT_NEAR(glm::distance(parent->GetTransform().TransformPoint(ball->GetTransform().LocalPosition()), p),
                0.0f, 1e-3f);
}

TEST(Rigidbody, MovingTheTransformTeleportsADynamicBody)
{
    StepEngine e;
    Object* box = Make(e, "Box", glm::vec3(0.0f));
    Rigidbody* body = AddBody(box, 1.0f, false);
    AddBox(box);
    body->SetVelocity(glm::vec3(1, 0, 0));
    e.Frames(5);
    box->GetTransform().SetPosition(glm::vec3(0, 10, 0));
    e.Frames(1);
    // The step must take the new pose in and not write the old one over it.
    EXPECT_NEAR(box->GetTransform().Position().y, 10.0f, 1e-4f);
    EXPECT_NEAR(body->Velocity().x, 1.0f, 1e-4f);
    body->SetPosition(glm::vec3(0, -10, 0));
    platform::RaycastHit hit;
    // No frame runs between SetPosition and this ray, so the query must already find the body in
    // its new place: the box's top is at -9.5, 4.5 below the ray's start.
    EXPECT_TRUE(e.World().Raycast(glm::vec3(0, -5, 0), glm::vec3(0, -1, 0), 10.0f, ~0u, hit));
}

// Below a parent, the world skips re-reading a pose it wrote itself; a hand on the body's own
// transform, or on the parent, must still move the body (keeping its velocity).
TEST(Rigidbody, ABodyBelowAParentTeleportsWhenItOrTheParentIsMovedByHand)
{
    struct Case
    {
        const char* m_what;
        bool m_moveParent;
        bool m_turnParent;
    };
    for (const Case& c : {Case{"own transform", false, false}, Case{"parent moved", true, false},
                          Case{"parent turned", true, true}})
    {
        SCOPED_TRACE(c.m_what);
        StepEngine e;
        Object* parent = Make(e, "Parent", glm::vec3(2, 0, 0));
        Object* box = Make(e, "Box", glm::vec3(1, 0, 0), &parent->GetTransform());
        Rigidbody* body = AddBody(box, 1.0f, false);
        AddBox(box);
        body->SetVelocity(glm::vec3(0, 0, 1));
        e.Frames(5); // written back a few times: the fast path is in use
        const glm::vec3 before = box->GetTransform().Position();
        glm::vec3 expected;
        if (!c.m_moveParent)
        {
            // The parent is neither turned nor scaled, so a local offset of 4 is the same offset
            // in the world.
            box->GetTransform().SetLocalPosition(box->GetTransform().LocalPosition() + glm::vec3(0, 4, 0));
            expected = before + glm::vec3(0, 4, 0);
        }
        else if (!c.m_turnParent)
        {
            parent->GetTransform().SetPosition(glm::vec3(2, 6, 0));
            expected = before + glm::vec3(0, 6, 0);
        }
        else
        {
            const glm::quat turn = glm::angleAxis(glm::half_pi<float>(), glm::vec3(0, 1, 0));
            parent->GetTransform().SetRotation(turn);
            // The box swings around the parent's place: from (3, 0, 0.1) its offset (1, 0, 0.1)
            // turns into (0.1, 0, -1), so it lands at (2.1, 0, -1).
            expected = glm::vec3(2, 0, 0) + turn * (before - glm::vec3(2, 0, 0));
        }
        e.Frames(1);
        // The frame that takes in the move also steps once, so the body ends one step of travel,
        // 0.02, past the spot it was moved to.
        const glm::vec3 drift = body->Velocity() * float(platform::Time::FIXED_STEP);
        EXPECT_NEAR(glm::distance(body->Position(), expected + drift), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::distance(box->GetTransform().Position(), body->Position()), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(body->Velocity()), 1.0f, 1e-4f);
        e.Frames(1); // and stays there: nothing teleports it back
        EXPECT_NEAR(glm::distance(body->Position(), expected + 2.0f * drift), 0.0f, 1e-4f);
    }
}

TEST(Rigidbody, KinematicBodyFollowsItsTransformAndPushesDynamicOnes)
{
    StepEngine e;
    Floor(e);
    Object* pusher = Make(e, "Pusher", glm::vec3(-3, 0.5f, 0));
    Rigidbody* kinematic = AddBody(pusher);
    kinematic->SetIsKinematic(true);
    AddBox(pusher);
    Object* crate = Make(e, "Crate", glm::vec3(0, 0.5f, 0));
    AddBody(crate, 1.0f);
    // In contact the centres are 0.5 + 0.4 = 0.9 apart; the 0.85 checked below leaves 0.05 for
    // overlap.
    AddBox(crate, glm::vec3(0.8f));
    float x = -3.0f;
    // The hook advances x itself, so the checks below compare with where the pusher was really
    // put, without counting steps.
    pusher->AddComponent<StepHook>()->m_onStep = [&]
    {
        x += 0.04f; // 2 per second
        pusher->GetTransform().SetPosition(glm::vec3(x, 0.5f, 0));
    };
    e.Frames(100);
    EXPECT_NEAR(kinematic->Position().x, x, 1e-4f);
    // AddBody left gravity on, and a kinematic body must not fall from it.
    EXPECT_NEAR(pusher->GetTransform().Position().y, 0.5f, 1e-5f);
    // The crate was pushed ahead of it, not passed through.
    EXPECT_GT(crate->GetTransform().Position().x, x + 0.85f);
    platform::RaycastHit hit;
    // Aimed down at the pusher's top, this shows that its collision shape moved along with the
    // transform.
    ASSERT_TRUE(e.World().Raycast(glm::vec3(x, 3, 0), glm::vec3(0, -1, 0), 5.0f, ~0u, hit));
    EXPECT_EQ(hit.m_rigidbody, kinematic);
}

// Two overlapping boxes push apart unless they share a collision group, also when the group is set
// after their contact has begun.
TEST(Rigidbody, BodiesOfOneCollisionGroupPassThroughEachOther)
{
    struct Case
    {
        const char* m_name;
        uintptr_t m_groupA;
        uintptr_t m_groupB;
        bool m_groupAfterContact;
        bool m_pushedApart;
    };
    // Group 0 means no group, so two zeros do not count as shared.
    const Case cases[] = {
        {"no groups", 0, 0, false, true},
        {"different groups", 1, 2, false, true},
        {"same group", 7, 7, false, false},
        {"same group set while touching", 7, 7, true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        StepEngine e;
        Object* a = Make(e, "A", glm::vec3(0.0f));
        Object* b = Make(e, "B", glm::vec3(0.5f, 0.0f, 0.0f));
        Rigidbody* bodyA = AddBody(a, 1.0f, false);
        Rigidbody* bodyB = AddBody(b, 1.0f, false);
        AddBox(a);
        AddBox(b);
        // One frame lets the contact form before the groups are set; the other cases set them
        // before a step has run.
        if (c.m_groupAfterContact)
            e.Frames(1);
        else
            e.Frames(0);
        bodyA->SetCollisionGroup(c.m_groupA);
        bodyB->SetCollisionGroup(c.m_groupB);
        if (c.m_groupAfterContact)
        {
            // Back where they started, at rest, so only a contact from now on could move them.
            bodyA->SetPosition(glm::vec3(0.0f));
            bodyB->SetPosition(glm::vec3(0.5f, 0.0f, 0.0f));
            bodyA->SetVelocity(glm::vec3(0.0f));
            bodyB->SetVelocity(glm::vec3(0.0f));
        }
        e.Frames(20);
        // Unit boxes need 1.0 between centres to be clear of each other; 0.9 leaves room for a
        // little remaining overlap. With no gravity and no floor, a gap still at 0.5 means their
        // contact did not act.
        const float gap = b->GetTransform().Position().x - a->GetTransform().Position().x;
        if (c.m_pushedApart)
            EXPECT_GT(gap, 0.9f);
        else
            EXPECT_NEAR(gap, 0.5f, 1e-4f);
    }
}
