/*
 * Runs the canvas conversions and the random point picker against a real engine with one canvas
 * and one main camera. The fixture builds the screen, engine, canvas and camera anew for each
 * test, and the tests then call static helpers that use the main camera unless they are given
 * another. Expected offsets are in canvas units from the centre, so a swapped axis or a missed
 * pixel scale shows up as a wrong number.
 */
#include "../platform/ui/UiBuild.h"
#include "TestEngine.h"
#include "kit/CanvasPositioningExtensions.h"
#include "platform/camera/Camera.h"

#include <gtest/gtest.h>

using ZendriGameplay::CanvasPositioningExtensions;

namespace
{
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 0.01f) << what;
    EXPECT_NEAR(actual.y, expected.y, 0.01f) << what;
    EXPECT_NEAR(actual.z, expected.z, 0.01f) << what;
}

struct CanvasPositioning : ::testing::Test
{
    // A 540 × 960 screen under a 1080 × 1920 canvas: canvas units are two pixels each way.
    uibuild::Screen m_screen{{540, 960}};
    // Members are built in declaration order, so the screen exists before the engine starts and
    // outlives it.
    TestEngine m_engine;
    platform::ui::Canvas* m_canvas = nullptr;
    platform::camera::Camera* m_camera = nullptr;

    void SetUp() override
    {
        m_canvas = uibuild::Canvas(*m_engine)->GetComponent<platform::ui::Canvas>();
        // At the origin looking along +z with a vertical field of view of 90 degrees: at distance 10
        // the view reaches 10 up and 10 × 540 / 960 = 5.625 to the side.
        platform::Object* o = m_engine->CreateObject("Main Camera");
        o->SetTag(platform::camera::Camera::MAIN_CAMERA_TAG);
        m_camera = o->AddComponent<platform::camera::Camera>();
        m_camera->SetFieldOfView(90.0f);
    }
};
} // namespace

TEST_F(CanvasPositioning, ViewportScreenAndWorldPositionsBecomeOffsetsFromTheCanvasCentre)
{
    const auto& canvas = *m_canvas;
    // Offsets count from the centre and the depth is dropped: (0.75 - 0.5) × 1080 = 270, (0.25 -
    // 0.5) × 1920 = -480, and the 7 still gives z = 0.
    ExpectNear(CanvasPositioningExtensions::ViewportToCanvasPosition(canvas, {0.75f, 0.25f, 7.0f}),
               {270, -480, 0}, "viewport");
    ExpectNear(CanvasPositioningExtensions::ViewportToCanvasPosition(canvas, {0.5f, 0.5f, 0.0f}), {0, 0, 0},
               "viewport centre");
    // Pixel 405 of 540 is viewport 0.75 and 240 of 960 is 0.25, so the result must match the
    // viewport case. Screen y grows upwards, which makes 960 the top.
    ExpectNear(CanvasPositioningExtensions::ScreenToCanvasPosition(canvas, {405, 240, 0}), {270, -480, 0},
               "screen");
    ExpectNear(CanvasPositioningExtensions::ScreenToCanvasPosition(canvas, {0, 960, 0}), {-540, 960, 0},
               "screen top-left corner");

    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {0, 0, 10}), {0, 0, 0},
               "straight ahead");
    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {0, 10, 10}), {0, 960, 0},
               "top edge");
    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {5.625f, -5, 10}), {540, -480, 0},
               "right edge, a quarter down");

    // Another camera given explicitly is used instead of the main one.
    platform::Object* side = m_engine->CreateObject("Side Camera");
    side->GetTransform().SetPosition({100, 0, 0});
    auto* sideCamera = side->AddComponent<platform::camera::Camera>();
    sideCamera->SetFieldOfView(90.0f);
    // The point is straight ahead of the side camera only. Seen from the main camera it would land
    // at 100 / 5.625 × 540 = 9600 canvas units to the right.
    ExpectNear(CanvasPositioningExtensions::WorldToCanvasPosition(canvas, {100, 0, 10}, sideCamera),
               {0, 0, 0}, "explicit camera");
}

TEST_F(CanvasPositioning, RandomVisibleWorldPointsLieInViewAtTheAskedDistance)
{
    // The bounds start inside out so that the points themselves set them. With points spread
    // evenly, the chance that all 200 miss a given outer tenth is 0.9^200, under one in a billion.
    glm::vec2 low(1.0f), high(0.0f);
    for (int i = 0; i < 200; ++i)
    {
        glm::vec3 world = CanvasPositioningExtensions::GetRandomVisableWorldPoint(12.0f);
        glm::vec3 v = m_camera->WorldToViewportPoint(world);
        ASSERT_NEAR(v.z, 12.0f, 1e-3f);
        ASSERT_GE(v.x, -1e-4f);
        ASSERT_LE(v.x, 1.0f + 1e-4f);
        ASSERT_GE(v.y, -1e-4f);
        ASSERT_LE(v.y, 1.0f + 1e-4f);
        low = glm::min(low, glm::vec2(v));
        high = glm::max(high, glm::vec2(v));
    }
    // Spread over the whole view, not stuck in one place.
    EXPECT_LT(low.x, 0.1f);
    EXPECT_LT(low.y, 0.1f);
    EXPECT_GT(high.x, 0.9f);
    EXPECT_GT(high.y, 0.9f);
}
