#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace physics_test;

namespace
{
struct Trigger : ::testing::Test
{
    // Build replaces the engine and sets the three pointers below anew, so a pointer kept from an
    // earlier scene must not be used after it.
    std::unique_ptr<StepEngine> m_engine;
    Object* m_zone = nullptr;
    Object* m_ball = nullptr;      // the body
    Object* m_ballShape = nullptr; // its collider, on a child

    // A fresh engine with a static trigger box of 2 around the origin and a ball of radius 0.25 whose
    // collider sits on a child of the body, both sides logging.
    void Build(const glm::vec3& ballAt, const glm::vec3& velocity)
    {
        // Without this reset the new engine would be constructed while the old one is still alive.
        // The log is cleared after both steps, so nothing written during the teardown reaches the
        // next test.
        m_engine.reset();
        m_engine = std::make_unique<StepEngine>();
        TriggerLog::s_entries.clear();
        StepEngine& e = *m_engine;
        m_zone = Make(e, "Zone", glm::vec3(0.0f));
        AddBox(m_zone, glm::vec3(2.0f), true);
        m_zone->AddComponent<TriggerLog>();
        m_ball = Make(e, "Ball", ballAt);
        AddBody(m_ball, 1.0f, false)->SetVelocity(velocity);
        m_ball->AddComponent<TriggerLog>();
        m_ballShape = Make(e, "BallShape", glm::vec3(0.0f), &m_ball->GetTransform());
        m_ballShape->AddComponent<SphereCollider>()->SetRadius(0.25f);
        m_ballShape->AddComponent<TriggerLog>();
    }
};
} // namespace

TEST_F(Trigger, EnterAndExitReachBothSidesOnceInTheStepOfTheOverlap)
{
    Build(glm::vec3(-3.0f, 0.0f, 0.0f), glm::vec3(5.0f, 0.0f, 0.0f)); // 0.1 per step
    m_engine->Frames(80);

    for (const char* text : {"Zone enter BallShape", "Zone exit BallShape", "BallShape enter Zone",
                             "BallShape exit Zone", "Ball enter Zone", "Ball exit Zone"})
        EXPECT_EQ(TriggerLog::Count(text), 1) << text;
    // Six in all: the zone is told of the collider's object and not of the body's, so there is no
    // "Zone enter Ball", while on the other side both the collider's object and the body hear of
    // the zone.
    EXPECT_EQ(TriggerLog::s_entries.size(), 6u);
    // The ball's edge crosses x = -1 going in and x = 1 going out; each notice comes in that step.
    const auto* enter = TriggerLog::Find("Zone enter BallShape");
    const auto* exit = TriggerLog::Find("Zone exit BallShape");
    ASSERT_TRUE(enter && exit);
    // Contact begins with the centre at -1 - 0.25 = -1.25. Steps of 0.1 from -3 put it at -1.2 in
    // the first overlapping step, and a notice one step late would read -1.1. The exit mirrors
    // this at 1.3.
    EXPECT_GT(enter->m_otherPosition.x, -1.25f);
    EXPECT_LT(enter->m_otherPosition.x, -1.1f);
    EXPECT_GT(exit->m_otherPosition.x, 1.25f);
    EXPECT_LT(exit->m_otherPosition.x, 1.4f);
}

TEST_F(Trigger, OnlyPairsWithABodyAndCollidingLayersAreNoticed)
{
    struct Case
    {
        const char* m_name;
        bool m_triggerHasBody, m_otherHasBody, m_otherIsTrigger;
        const char* m_layer; // of both sides
        bool m_noticed;
    };
    // The last row has the flags of the third, so the layer alone accounts for its missing notice.
    const Case cases[] = {
        {"static trigger, dynamic body", false, true, false, "Default", true},
        {"trigger on a body, static collider", true, false, false, "Default", true},
        {"two triggers, one with a body", false, true, true, "Default", true},
        {"static trigger, static collider", false, false, false, "Default", false},
        {"layers that ignore each other", false, true, true, "PickupableTriggerCollider", false},
    };
    for (const Case& c : cases)
    {
        TriggerLog::s_entries.clear();
        StepEngine e;
        int layer = e->Layers().NameToLayer(c.m_layer);
        Object* zone = Make(e, "Zone", glm::vec3(0.0f));
        zone->SetLayer(layer);
        AddBox(zone, glm::vec3(2.0f), true);
        zone->AddComponent<TriggerLog>();
        // Here the body is added after the collider, the reverse of Build's order, and the first
        // three rows expect their notice all the same.
        if (c.m_triggerHasBody)
            AddBody(zone, 1.0f, false);
        // The zone spans -1 to 1 and this box 0 to 1 along x, so they overlap from the start and
        // no motion is needed. Three frames then show that a lasting overlap is not announced
        // again.
        Object* other = Make(e, "Other", glm::vec3(0.5f, 0.0f, 0.0f));
        other->SetLayer(layer);
        AddBox(other, glm::vec3(1.0f), c.m_otherIsTrigger);
        other->AddComponent<TriggerLog>();
        if (c.m_otherHasBody)
            AddBody(other, 1.0f, false);
        e.Frames(3);
        EXPECT_EQ(TriggerLog::Count("Zone enter Other"), c.m_noticed ? 1 : 0) << c.m_name;
        EXPECT_EQ(TriggerLog::Count("Other enter Zone"), c.m_noticed ? 1 : 0) << c.m_name;
    }
}

// Sides that stay where they are keep their pair's state from step to step; what changes the answer
// without a step's motion still changes it: a collider's new size, a move by hand. The ball rests (no
// gravity, no velocity) by the zone's edges at x = 1 and y = 1, where their bounds overlap whether
// their shapes do or not.
TEST_F(Trigger, AStillPairChangesWithANewSizeOrAMoveByHand)
{
    struct Case
    {
        const char* m_name;
        glm::vec3 m_ball; // the ball's radius is 0.25
        bool m_inside;    // overlapping before the change
        std::function<void(Trigger&)> m_change;
    };
    const Case cases[] = {
        {"ball shrinks off the edge", glm::vec3(1.2f, 0.0f, 0.0f), true,
         [](Trigger& t) { t.m_ballShape->GetComponent<SphereCollider>()->SetRadius(0.1f); }},
        {"zone grows over the ball", glm::vec3(1.2f, 1.2f, 0.0f), false,
         [](Trigger& t) { t.m_zone->GetComponent<BoxCollider>()->SetSize(glm::vec3(2.2f)); }},
        {"ball put inside by hand", glm::vec3(1.2f, 1.2f, 0.0f), false,
         [](Trigger& t) { t.m_ball->GetTransform().SetPosition(glm::vec3(0.5f, 0.0f, 0.0f)); }},
        {"ball put outside by hand", glm::vec3(0.5f, 0.0f, 0.0f), true,
         [](Trigger& t) { t.m_ball->GetTransform().SetPosition(glm::vec3(3.0f, 0.0f, 0.0f)); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Build(c.m_ball, glm::vec3(0.0f));
        // Long enough for the ball to fall asleep: its pair is then kept without a test.
        m_engine->Frames(150);
        ASSERT_EQ(TriggerLog::Count("Zone enter BallShape"), c.m_inside ? 1 : 0);
        TriggerLog::s_entries.clear();
        c.m_change(*this);
        m_engine->Frames(3);
        EXPECT_EQ(TriggerLog::Count(c.m_inside ? "Zone exit BallShape" : "Zone enter BallShape"), 1);
        EXPECT_EQ(TriggerLog::Count(c.m_inside ? "Ball exit Zone" : "Ball enter Zone"), 1);
        EXPECT_EQ(TriggerLog::s_entries.size(), 3u);
    }
}

TEST_F(Trigger, ColliderLeavingTheWorldInsideATriggerEndsItsPairsAtOnce)
{
    struct Case
    {
        const char* m_name;
        // The table is filled before Build runs, so the actions take the fixture as an argument
        // and read its pointers when called.
        std::function<void(Trigger&)> m_leave;
        std::vector<const char*> m_exits; // the exits sent, each once; no other notice
        std::function<void(Trigger&)> m_return;
    };
    // An object that is inactive or destroyed gets no exit itself. Switching off just the collider
    // leaves its object and the body active, so all three listeners hear of it.
    const Case cases[] = {
        {"ball deactivated",
         [](Trigger& t) { t.m_ball->SetActive(false); },
         {"Zone exit BallShape"},
         [](Trigger& t) { t.m_ball->SetActive(true); }},
        {"ball destroyed",
         [](Trigger& t) { (*t.m_engine)->Destroy(t.m_ball); },
         {"Zone exit BallShape"},
         nullptr},
        {"ball's collider switched off",
         [](Trigger& t) { t.m_ballShape->GetComponent<SphereCollider>()->SetEnabled(false); },
         {"Zone exit BallShape", "BallShape exit Zone", "Ball exit Zone"},
         [](Trigger& t) { t.m_ballShape->GetComponent<SphereCollider>()->SetEnabled(true); }},
        // The collider stays, now static: a static pair is not noticed, so it ends at the next step.
        {"ball's body destroyed at once",
         [](Trigger& t) { (*t.m_engine)->DestroyImmediate(t.m_ball->GetComponent<Rigidbody>()); },
         {"Zone exit BallShape", "BallShape exit Zone"},
         nullptr},
        {"zone destroyed",
         [](Trigger& t) { (*t.m_engine)->Destroy(t.m_zone); },
         {"BallShape exit Zone", "Ball exit Zone"},
         nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        Build(glm::vec3(0.0f), glm::vec3(0.0f));
        m_engine->Frames(2);
        // The ball starts inside the zone, so the three enters must be there before anything
        // leaves; otherwise the exits below would prove nothing. A failure here ends the whole
        // test, with the remaining cases not run.
        ASSERT_EQ(TriggerLog::s_entries.size(), 3u);
        TriggerLog::s_entries.clear();

        c.m_leave(*this);
        m_engine->Frames(3);
        for (const char* text : c.m_exits)
            EXPECT_EQ(TriggerLog::Count(text), 1) << text;
        EXPECT_EQ(TriggerLog::s_entries.size(), c.m_exits.size());

        if (c.m_return)
        {
            // Cleared before the return, so that enters sent from within the call itself would be
            // counted as well.
            TriggerLog::s_entries.clear();
            c.m_return(*this);
            m_engine->Frames(2);
            EXPECT_EQ(TriggerLog::Count("Zone enter BallShape"), 1);
            EXPECT_EQ(TriggerLog::Count("Ball enter Zone"), 1);
        }
    }
}
