#include "../game/flow/MainSceneLevels.h"
#include "TestEngine.h"
#include "game/LevelTable.h"
#include "game/crowd/CameraController.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/DeliveryZone.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"

#include <gtest/gtest.h>

namespace
{

// Where the bin shows on screen, with the in-game camera following a leader at the zone's middle.
glm::vec3 BinOnScreen(TestEngine& e, DeliveryZone& zone, platform::Transform& standIn)
{
    CameraController::Existing()->SetTarget(&standIn, CameraController::CameraCode::IN_GAME);
    e.Frames(180); // the camera eases in
    return CameraController::Existing()->GetCamera()->WorldToViewportPoint(zone.BinPosition());
}

void ExpectInView(const glm::vec3& v, const std::string& what)
{
    // In front of the camera, inside the sides and below the level bar at the top.
    EXPECT_GT(v.z, 0.0f) << what;
    EXPECT_GT(v.x, 0.05f) << what << " x " << v.x;
    EXPECT_LT(v.x, 0.95f) << what << " x " << v.x;
    EXPECT_GT(v.y, 0.05f) << what << " y " << v.y;
    EXPECT_LT(v.y, 0.88f) << what << " y " << v.y;
}

} // namespace

// In every shop the truck's bin, where delivered goods fly, is on the portrait screen while the
// crowd stands in the truck zone: both where the truck waits at first and where it backs in to.
TEST(LevelFraming, TheBinIsInViewFromTheTruckZone)
{
    TestEngine e;
    auto* scenarios = MainSceneWithoutItsLevel(e);
    platform::Object* standIn = e->CreateObject("Leader Stand-in");
    const auto levels = LevelTable::Load(e->Data());
    for (int level = 0; level < levels->Count(); ++level)
    {
        const std::string scene = levels->m_levels[static_cast<size_t>(level)].m_scenes.at(0);
        bool loaded = false;
        scenarios->GenerateScenario(
            level, [&] { loaded = true; }, false);
        ASSERT_TRUE(e.RunUntil([&] { return loaded; }, 5)) << scene;
        e.Frames(5);
        auto* zone = e->FindFirstComponent<DeliveryZone>();
        ASSERT_NE(zone, nullptr) << scene;
        const platform::Transform& t = zone->GetTransform();
        const auto* box = zone->GetObject().GetComponent<platform::BoxCollider>();
        ASSERT_NE(box, nullptr) << scene;
        glm::vec3 middle = t.TransformPoint(box->Center());
        middle.y = t.Parent()->Position().y; // the zone's floor, where the truck stands
        standIn->GetTransform().SetPosition(middle);

        ExpectInView(BinOnScreen(e, *zone, standIn->GetTransform()), scene + ", truck waiting");
        platform::Transform* body = t.Parent()->Find("Body");
        ASSERT_NE(body, nullptr) << scene;
        body->GetObject().GetComponent<platform::animation::Animator>()->Play("drive into place");
        ExpectInView(BinOnScreen(e, *zone, standIn->GetTransform()), scene + ", truck in place");

        bool cleaned = false;
        scenarios->CleanScenario(level, [&] { cleaned = true; });
        ASSERT_TRUE(e.RunUntil([&] { return cleaned; }, 5)) << scene;
    }
}
