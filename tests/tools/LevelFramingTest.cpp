#include "../game/flow/MainSceneLevels.h"
#include "TestEngine.h"
#include "game/LevelTable.h"
#include "game/crowd/CameraController.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/ScenarioManager.h"
#include "game/flow/ScreenManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/SupermarketTimerWidget.h"
#include "platform/animation/Animator.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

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

namespace
{
// The corners of everything drawn under a transform, as unit boxes scaled by their objects.
std::vector<glm::vec3> DrawnCorners(const platform::Transform& root)
{
    std::vector<glm::vec3> corners;
    for (const platform::render::MeshRenderer* mesh :
         root.GetObject().GetComponentsInChildren<platform::render::MeshRenderer>())
        for (int c = 0; c < 8; ++c)
            corners.push_back(mesh->GetTransform().TransformPoint(
                glm::vec3((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f, (c & 4) ? 0.5f : -0.5f)));
    return corners;
}
} // namespace

// In every shop, wherever the leader walks up to the truck from, the truck and its zone show below
// the in-game HUD (the level's title and bar, the clock) once the camera has settled: the HUD never
// covers the goal, and the last seconds' numbers and the hints low on the screen cover neither the
// truck, the zone's middle nor the leader.
TEST(LevelFraming, TheTruckAndItsZoneShowBelowTheHudWheneverTheyAreOnScreen)
{
    TestEngine e;
    e->Store().SetInt(GameManager::KEY_FTUE, 1);
    auto* scenarios = MainSceneWithoutItsLevel(e);
    auto* screen = dynamic_cast<GameScreen*>(
        GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false));
    ASSERT_NE(screen, nullptr);
    // Play starts with the clock, which is then held: the level never times out under the test.
    ASSERT_TRUE(e.RunUntil([] { return GameManager::Instance()->GameIsPlaying(); }, 600));
    e.Frames(2);
    screen->m_timerWidget->PauseTimer();
    auto bottomOf = [&](const char* path)
    {
        platform::Transform* part = screen->GetTransform().Find(path);
        EXPECT_NE(part, nullptr) << path;
        const auto* rect = part->GetObject().GetComponent<platform::ui::RectTransform>();
        return rect->GetPlacement().CanvasBounds().m_min.y / rect->GetCanvas()->Size().y;
    };
    const float band = std::min(bottomOf("LevelBar"), bottomOf("Timer"));
    // Where the last seconds' numbers and the tutorial's hints are drawn, in the viewport.
    std::vector<platform::ui::Rect> lowTexts;
    for (const char* path : {"TimeLeftWarning", "FTUETitle"})
    {
        const auto* rect =
            screen->GetTransform().Find(path)->GetObject().GetComponent<platform::ui::RectTransform>();
        const platform::ui::Rect r = rect->GetPlacement().CanvasBounds();
        const glm::vec2 size = rect->GetCanvas()->Size();
        lowTexts.push_back({r.m_min / size, r.m_max / size});
    }
    ASSERT_GT(band, 0.8f);
    ASSERT_LT(band, 0.95f);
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
        const auto* box = zone->GetObject().GetComponent<platform::BoxCollider>();
        glm::vec3 middle = zone->GetTransform().TransformPoint(box->Center());
        middle.y = zone->GetTransform().Parent()->Position().y;
        std::vector<glm::vec3> points = DrawnCorners(zone->GetTransform());
        const std::vector<glm::vec3> truck = DrawnCorners(zone->m_binAnimator->GetTransform());
        points.insert(points.end(), truck.begin(), truck.end());
        int seen = 0;
        for (float back : {0.0f, 3.0f, 6.0f, 9.0f, 12.0f, 16.0f})
        {
            standIn->GetTransform().SetPosition(middle - glm::vec3(0.0f, 0.0f, back));
            BinOnScreen(e, *zone, standIn->GetTransform());
            const platform::camera::Camera* camera = CameraController::Existing()->GetCamera();
            bool onScreen = false;
            float highest = 0.0f;
            for (const glm::vec3& p : points)
            {
                const glm::vec3 v = camera->WorldToViewportPoint(p);
                if (v.z <= 0.0f || v.x < 0.0f || v.x > 1.0f)
                    continue;
                onScreen = onScreen || (v.y >= 0.0f && v.y <= 1.0f);
                highest = std::max(highest, v.y);
            }
            // The numbers and hints low on the screen cover neither the truck, nor the zone's middle,
            // nor the leader.
            std::vector<glm::vec3> needed = truck;
            needed.push_back(middle);
            for (float up : {0.0f, 1.0f, 2.0f})
                needed.push_back(standIn->GetTransform().Position() + glm::vec3(0.0f, up, 0.0f));
            for (const glm::vec3& p : needed)
            {
                const glm::vec3 v = camera->WorldToViewportPoint(p);
                for (const platform::ui::Rect& text : lowTexts)
                    EXPECT_FALSE(v.z > 0.0f && text.Contains(glm::vec2(v)))
                        << scene << ", leader " << back << " units before the zone's middle: (" << v.x << ", "
                        << v.y << ") under a text low on the screen";
            }
            if (!onScreen)
                continue;
            ++seen;
            EXPECT_LE(highest, band) << scene << ", leader " << back << " units before the zone's middle";
        }
        EXPECT_GT(seen, 0) << scene;

        bool cleaned = false;
        scenarios->CleanScenario(level, [&] { cleaned = true; });
        ASSERT_TRUE(e.RunUntil([&] { return cleaned; }, 5)) << scene;
    }
}
