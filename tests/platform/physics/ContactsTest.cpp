#include "PhysicsTestSupport.h"

#include <array>
#include <gtest/gtest.h>

using namespace physics_test;

// A capsule body resting on the floor against a wall on the "Wall" layer, touching a kinematic ball too:
// its contacts are each point it touches on the mask's layers, with the normal out of the other side.
TEST(Contacts, AreWhereTheBodyTouchesCollidersOnTheMasksLayersWithNormalsTowardsIt)
{
    StepEngine e;
    const int wall = e->Layers().NameToLayer("Wall");
    Floor(e)->SetLayer(e->Layers().NameToLayer("Floor"));
    Object* wallObject = Make(e, "Wall", glm::vec3(-1.0f, 1.0f, 0.0f)); // face at x = -0.5
    wallObject->SetLayer(wall);
    BoxCollider* wallBox = AddBox(wallObject, glm::vec3(1.0f, 2.0f, 4.0f));
    Object* body = Make(e, "Body", glm::vec3(-0.2f, 0.0f, 0.0f));
    auto* capsule = body->AddComponent<CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    capsule->SetCenter({0, 0.9f, 0});
    Rigidbody* rb = AddBody(body, 60.0f);
    rb->SetFreezeRotation({true, true, true});
    Object* ball = Make(e, "Ball", glm::vec3(0.295f, 1.0f, 0.0f)); // held against its side
    ball->SetLayer(wall);
    ball->AddComponent<SphereCollider>()->SetRadius(0.2f);
    AddBody(ball, 1.0f)->SetIsKinematic(true);
    Object* away = Make(e, "Away", glm::vec3(5.0f, 5.0f, 0.0f));
    Rigidbody* alone = AddBody(away, 1.0f, false);
    AddBox(away);
    for (int i = 0; i < 20; ++i)
    {
        rb->AddForce({-600.0f, 0, 0}, Rigidbody::ForceMode::FORCE); // leaning on the wall
        e.Frames(1);
    }

    std::array<platform::ContactPoint, 16> contacts;
    const uint32_t wallBit = 1u << wall, floorBit = 1u << e->Layers().NameToLayer("Floor");
    size_t n = e.World().Contacts(*rb, wallBit, contacts);
    int onWall = 0, onBall = 0;
    for (size_t i = 0; i < n; ++i)
    {
        const platform::ContactPoint& c = contacts[i];
        EXPECT_LE(c.m_distance, 0.011f);
        if (c.m_collider.Get() == wallBox)
        {
            ++onWall;
            EXPECT_NEAR(c.m_normal.x, 1.0f, 1e-3f) << "out of the wall";
            EXPECT_NEAR(c.m_point.x, -0.5f, 0.02f);
        }
        else
        {
            ++onBall;
            EXPECT_LT(c.m_normal.x, -0.5f) << "out of the ball, towards the body";
        }
    }
    EXPECT_GE(onWall, 1);
    EXPECT_EQ(onBall, 1);
    EXPECT_EQ(onWall + onBall, int(n)) << "the floor is not on the mask";

    n = e.World().Contacts(*rb, floorBit, contacts);
    ASSERT_GE(n, 1u);
    for (size_t i = 0; i < n; ++i)
        EXPECT_NEAR(contacts[i].m_normal.y, 1.0f, 1e-3f);
    EXPECT_EQ(e.World().Contacts(*rb, wallBit, std::span(contacts.data(), 1)), 1u) << "no more than fit";
    EXPECT_EQ(e.World().Contacts(*alone, ~0u, contacts), 0u);
}
