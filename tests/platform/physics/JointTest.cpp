#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace physics_test;
using Motion = ConfigurableJoint::Motion;

namespace
{
// A box of mass 2 hanging by the middle of its top face from a kinematic hand that runs a circle of
// radius 2 at 4 units per second, 1.5 above the floor.
struct Held
{
    StepEngine m_engine;
    Object* m_hand;
    Object* m_box;
    ConfigurableJoint* m_joint;
    float m_time = 0.0f;

    explicit Held(Motion motion, float limit = 0.0f)
    {
        Floor(m_engine);
        m_hand = Make(m_engine, "Hand", HandAt(0.0f));
        AddBody(m_hand)->SetIsKinematic(true);
        m_hand->AddComponent<SphereCollider>()->SetRadius(0.1f);
        m_hand->AddComponent<StepHook>()->m_onStep = [this]
        {
            m_hand->GetTransform().SetPosition(HandAt(m_time));
            m_time += platform::Time::FIXED_STEP;
        };
        m_box = Make(m_engine, "Box", HandAt(0.0f) - glm::vec3(0, 0.5f, 0));
        AddBody(m_box, 2.0f);
        AddBox(m_box, glm::vec3(0.6f, 0.8f, 0.6f));
        m_joint = m_box->AddComponent<ConfigurableJoint>();
        m_joint->SetAnchor(glm::vec3(0, 0.4f, 0));
        m_joint->SetConnectedBody(m_hand->GetComponent<Rigidbody>());
        m_joint->SetLinearMotion(motion);
        m_joint->SetLinearLimit({limit});
    }
    static glm::vec3 HandAt(float t)
    {
        return glm::vec3(2.0f * std::cos(2.0f * t), 1.5f, 2.0f * std::sin(2.0f * t));
    }
    // Distance between the box's anchor and the point of the hand it is held to.
    float Gap() const
    {
        return glm::distance(m_box->GetTransform().TransformPoint(m_joint->Anchor()),
                             m_hand->GetTransform().TransformPoint(m_joint->ConnectedAnchor()));
    }
    float LargestGap(int frames)
    {
        float largest = 0.0f;
        for (int i = 0; i < frames; ++i)
        {
            m_engine.Frames(1);
            largest = std::max(largest, Gap());
        }
        return largest;
    }
};
} // namespace

TEST(Joint, HeldBodyStaysWithinItsLimitOfAMovingBody)
{
    struct Case
    {
        Motion m_motion;
        float m_limit;
        float m_atMost;
        float m_atLeast; // the box does swing out that far, so the limit is what holds it
    };
    const Case cases[] = {
        {Motion::LOCKED, 0.0f, 0.05f, 0.0f},
        {Motion::LIMITED, 0.5f, 0.55f, 0.4f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.m_motion));
        Held held(c.m_motion, c.m_limit);
        EXPECT_LT(held.Gap(), 1e-5f); // the connected anchor was taken where the anchor is
        float largest = held.LargestGap(200);
        EXPECT_LE(largest, c.m_atMost);
        EXPECT_GE(largest, c.m_atLeast);
        EXPECT_GT(held.m_box->GetTransform().Position().y, 0.5f); // never dragged along the floor
    }
}

TEST(Joint, FreedBodyFallsAway)
{
    Held held(Motion::LOCKED);
    held.m_engine.Frames(50);
    held.m_joint->SetConnectedBody(nullptr);
    held.m_joint->SetLinearMotion(Motion::FREE);
    held.m_engine.Frames(50);
    EXPECT_GT(held.Gap(), 0.5f);
    EXPECT_LT(held.m_box->GetTransform().Position().y, 0.45f); // on the floor
}

TEST(Joint, SwitchingTheConnectedBodyHoldsToTheNewOneWhereItIs)
{
    Held held(Motion::LOCKED);
    Object* post = Make(held.m_engine, "Post", glm::vec3(0, 3, 0));
    AddBody(post)->SetIsKinematic(true);
    held.m_engine.Frames(30);
    const glm::vec3 at = held.m_box->GetTransform().TransformPoint(held.m_joint->Anchor());
    held.m_joint->SetConnectedBody(post->GetComponent<Rigidbody>());
    EXPECT_LT(glm::distance(post->GetTransform().TransformPoint(held.m_joint->ConnectedAnchor()), at), 1e-4f);
    // The hand runs on; the box now hangs from the post's point where its anchor was.
    float largest = 0.0f;
    for (int i = 0; i < 100; ++i)
    {
        held.m_engine.Frames(1);
        largest = std::max(
            largest, glm::distance(held.m_box->GetTransform().TransformPoint(held.m_joint->Anchor()), at));
    }
    EXPECT_LT(largest, 0.05f);
    // And back to the hand, limited this time: whipped round at the end of a long lever, the box spins
    // about its anchor and the limit gives a little.
    held.m_joint->SetConnectedBody(held.m_hand->GetComponent<Rigidbody>());
    held.m_joint->SetLinearMotion(Motion::LIMITED);
    held.m_joint->SetLinearLimit({0.3f});
    EXPECT_LE(held.LargestGap(100), 0.36f);
}

TEST(Joint, WithoutAConnectedBodyItHoldsToTheWorld)
{
    StepEngine e;
    Object* box = Make(e, "Box", glm::vec3(0, 5, 0));
    AddBody(box);
    AddBox(box);
    auto* joint = box->AddComponent<ConfigurableJoint>();
    joint->SetAnchor(glm::vec3(0.5f, 0, 0)); // the middle of a side face: the box swings about it
    joint->SetLinearMotion(Motion::LOCKED);
    const glm::vec3 pivot = box->GetTransform().TransformPoint(joint->Anchor());
    EXPECT_EQ(joint->ConnectedAnchor(), pivot);
    float largest = 0.0f, lowest = 5.0f;
    for (int i = 0; i < 100; ++i)
    {
        e.Frames(1);
        largest =
            std::max(largest, glm::distance(box->GetTransform().TransformPoint(joint->Anchor()), pivot));
        lowest = std::min(lowest, box->GetTransform().Position().y);
    }
    EXPECT_LT(largest, 0.05f);
    EXPECT_NEAR(lowest, 4.5f, 0.05f); // it swung down to hang below its pivot
}

TEST(Joint, DestroyedConnectedBodyLeavesTheJointHoldingNothing)
{
    Held held(Motion::LOCKED);
    held.m_engine.Frames(20);
    held.m_engine->Destroy(held.m_hand);
    held.m_engine.Frames(60);
    EXPECT_LT(held.m_box->GetTransform().Position().y, 0.45f); // fell to the floor
}
