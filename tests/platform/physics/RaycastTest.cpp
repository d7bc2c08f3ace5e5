/*
 * Casts one ray along +z through a row of colliders and checks which one it reports under
 * different layer masks, distance limits and trigger settings. The scene is built once and stepped
 * once, and then a table of cases queries it. A case with no expected collider must report no hit,
 * and its hit data is not read.
 */
#include "PhysicsTestSupport.h"

#include <gtest/gtest.h>

using namespace physics_test;

TEST(Raycast, HitsTheNearestColliderOnTheMasksLayersOnly)
{
    StepEngine e;
    const int wall = e->Layers().NameToLayer("Wall");
    const int floor = e->Layers().NameToLayer("Floor");
    // Along +z from the origin: a static box on "Wall" whose face is at 1.5, then a compound body whose
    // near child is on "Wall" (face at 3.5) and far child on "Floor" (face at 5.5), then a trigger.
    Object* near = Make(e, "Near", glm::vec3(0, 0, 2));
    near->SetLayer(wall);
    BoxCollider* nearBox = AddBox(near);
    Object* body = Make(e, "Body", glm::vec3(0, 0, 5));
    Rigidbody* rb = AddBody(body, 1.0f, false);
    // Child positions are relative to the body at z = 5: -1 gives a centre at 4 and a face at 3.5,
    // while +1 below gives 6 and 5.5.
    Object* bodyNear = Make(e, "BodyNear", glm::vec3(0, 0, -1), &body->GetTransform());
    bodyNear->SetLayer(wall);
    AddBox(bodyNear);
    Object* bodyFar = Make(e, "BodyFar", glm::vec3(0, 0, 1), &body->GetTransform());
    bodyFar->SetLayer(floor);
    BoxCollider* farBox = AddBox(bodyFar);
    Object* zone = Make(e, "Zone", glm::vec3(0, 0, 9));
    BoxCollider* zoneBox = AddBox(zone, glm::vec3(1.0f), true);
    e.Frames(1);

    struct Case
    {
        uint32_t m_mask;
        float m_maxDistance;
        PhysicsWorld::TriggerHits m_triggers;
        Collider* m_expected; // nullptr: no hit
        float m_distance;
    };
    const uint32_t wallBit = 1u << wall, floorBit = 1u << floor, defaultBit = 1u;
    // floorBit alone must see past both nearer Wall boxes to 5.5, and a limit of 5.0 stops short
    // of that. Zone was given no layer and answers to defaultBit, unless triggers are ignored.
    const Case cases[] = {
        {wallBit, 20.0f, PhysicsWorld::TriggerHits::COLLIDE, nearBox, 1.5f},
        {wallBit | floorBit, 20.0f, PhysicsWorld::TriggerHits::COLLIDE, nearBox, 1.5f},
        {floorBit, 20.0f, PhysicsWorld::TriggerHits::COLLIDE, farBox, 5.5f},
        {floorBit, 5.0f, PhysicsWorld::TriggerHits::COLLIDE, nullptr, 0.0f},
        {defaultBit, 20.0f, PhysicsWorld::TriggerHits::COLLIDE, zoneBox, 8.5f},
        {defaultBit, 20.0f, PhysicsWorld::TriggerHits::IGNORE, nullptr, 0.0f},
        {1u << e->Layers().NameToLayer("Water"), 20.0f, PhysicsWorld::TriggerHits::COLLIDE, nullptr, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "mask " << c.m_mask << " max " << c.m_maxDistance);
        platform::RaycastHit hit;
        // The direction has length 2, yet the expected distances are in world units, so they must
        // not scale with it.
        bool found = e.World().Raycast(glm::vec3(0.0f), glm::vec3(0, 0, 2), c.m_maxDistance, c.m_mask, hit,
                                       c.m_triggers);
        ASSERT_EQ(found, c.m_expected != nullptr);
        if (!found)
            continue;
        EXPECT_EQ(hit.m_collider, c.m_expected);
        // The far box sits on a child, but the hit must report the body on its parent; the near
        // box and the trigger have none.
        EXPECT_EQ(hit.m_rigidbody, c.m_expected == farBox ? rb : nullptr);
        EXPECT_NEAR(hit.m_distance, c.m_distance, 1e-3f);
        EXPECT_NEAR(hit.m_point.z, c.m_distance, 1e-3f);
        EXPECT_NEAR(hit.m_normal.z, -1.0f, 1e-3f);
    }
}
