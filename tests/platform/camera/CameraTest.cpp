/*
 * Checks that a camera's point conversions, its matrices and its screen rectangle agree, and which
 * camera counts as the main one. The conversion tests place a camera, compute world points from
 * its axes or field of view, and compare the viewport and screen positions. The last test changes
 * tags, activity and hierarchy order step by step, each expectation building on the state before
 * it. Screen size belongs to the Camera class, not to one camera, so the fixture sets it before
 * each test.
 */
#include "platform/camera/Camera.h"
#include "PlatformTestEngine.h"
#include "platform/data/FieldCodec.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::Object;
using platform::camera::Camera;

namespace
{
// Compares each axis by itself, so a failure names the component that is off.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " [" << i << "]";
}

// Each test gets a new engine and so starts without cameras. The engine owns the objects; the
// pointers that Make returns end with them.
struct Cameras : ::testing::Test
{
    PlatformTestEngine m_engine;
    void SetUp() override { Camera::SetScreenSize({1080, 1920}); }
    Camera* Make(const std::string& name, const std::string& tag = "Untagged")
    {
        Object* o = m_engine->CreateObject(name);
        o->SetTag(tag);
        return o->AddComponent<Camera>();
    }
};
} // namespace

TEST_F(Cameras, ViewportPointsRoundTripAndAgreeWithTheMatrices)
{
    Camera* camera = Make("Camera");
    camera->GetTransform().SetPositionAndRotation({1, 2, 3}, platform::detail::EulerDegrees({20, 30, 0}));
    camera->SetFieldOfView(50.0f);
    // The rectangle is in fractions of the screen: 0.8 x 1080 by 0.6 x 1920 is 864 x 1152 pixels,
    // an aspect of 0.75. Turned, moved and off centre, the camera would show up a swapped axis or
    // an ignored offset.
    camera->SetViewport({0.1f, 0.2f, 0.8f, 0.6f});
    const glm::mat4 viewProjection = camera->ProjectionMatrix() * camera->ViewMatrix();
    const glm::vec3 forward = camera->GetTransform().Forward();
    const glm::vec3 right = camera->GetTransform().Right();
    const glm::vec3 up = camera->GetTransform().Up();
    for (const glm::vec3& offset :
         {glm::vec3(0, 0, 5), glm::vec3(1, -2, 9), glm::vec3(-3, 1, 40), glm::vec3(0.2f, 0.3f, 0.5f)})
    {
        const glm::vec3 world = glm::vec3(1, 2, 3) + right * offset.x + up * offset.y + forward * offset.z;
        const glm::vec3 viewport = camera->WorldToViewportPoint(world);
        // A viewport point carries the distance along the camera's forward axis in z, which is
        // what makes the way back to a world point possible.
        EXPECT_NEAR(viewport.z, offset.z, 1e-4f);
        ExpectNear(camera->ViewportToWorldPoint(viewport), world, 1e-4f, "viewport round trip");
        ExpectNear(camera->ScreenToWorldPoint(camera->WorldToScreenPoint(world)), world, 1e-3f,
                   "screen round trip");

        const glm::vec4 clip = viewProjection * glm::vec4(world, 1.0f);
        // Dividing by w gives coordinates from -1 to 1, which the lines below map to the
        // viewport's 0 to 1.
        const glm::vec3 ndc = glm::vec3(clip) / clip.w;
        EXPECT_NEAR((ndc.x + 1.0f) / 2.0f, viewport.x, 1e-5f) << "the renderer's matrices see the same point";
        EXPECT_NEAR((ndc.y + 1.0f) / 2.0f, viewport.y, 1e-5f);
        // All offsets, from 0.5 to 40 ahead, must lie between the near and far planes.
        EXPECT_GT(ndc.z, -1.0f);
        EXPECT_LT(ndc.z, 1.0f);
    }
}

TEST_F(Cameras, TheCameraSeesItsRightAndUpWhereTheScreenHasThem)
{
    Camera* camera = Make("Camera");
    camera->SetFieldOfView(60.0f);
    camera->SetViewport({0.0f, 0.25f, 1.0f, 0.5f}); // 1080 x 960 pixels from y 480
    // The field of view is vertical: at distance 5 the edge is 5 * tan(30°), about 2.89 up, and
    // 1.125 times that, about 3.25, to the side.
    const float halfHeight = 5.0f * std::tan(glm::radians(30.0f));
    const float aspect = 1080.0f / 960.0f;
    struct Case
    {
        glm::vec3 m_world;
        glm::vec2 m_viewport;
        glm::vec2 m_screen;
    };
    // Viewport coordinates count within the rectangle, screen ones from the bottom of the screen.
    // The top edge is 480 + 960 = 1440 and the lower left corner is (0, 480).
    const Case cases[] = {
        {{0, 0, 5}, {0.5f, 0.5f}, {540, 960}},
        {{0, halfHeight, 5}, {0.5f, 1.0f}, {540, 1440}},
        {{halfHeight * aspect, 0, 5}, {1.0f, 0.5f}, {1080, 960}},
        {{-halfHeight * aspect, -halfHeight, 5}, {0.0f, 0.0f}, {0, 480}},
    };
    for (const Case& c : cases)
    {
        const glm::vec3 viewport = camera->WorldToViewportPoint(c.m_world);
        EXPECT_NEAR(viewport.x, c.m_viewport.x, 1e-5f);
        EXPECT_NEAR(viewport.y, c.m_viewport.y, 1e-5f);
        const glm::vec3 screen = camera->WorldToScreenPoint(c.m_world);
        EXPECT_NEAR(screen.x, c.m_screen.x, 1e-2f);
        EXPECT_NEAR(screen.y, c.m_screen.y, 1e-2f);
    }
    const platform::camera::Ray ray = camera->ScreenPointToRay({540, 960});
    ExpectNear(ray.m_direction, {0, 0, 1}, 1e-5f, "through the middle of the viewport");
}

TEST_F(Cameras, TheMainCameraIsTheFirstActiveTaggedOneElseTheFirstActiveOne)
{
    EXPECT_EQ(Camera::Main(), nullptr);
    Camera* plain = Make("Plain");
    Camera* inactiveTagged = Make("Inactive", Camera::MAIN_CAMERA_TAG);
    inactiveTagged->GetObject().SetActive(false);
    Camera* disabledTagged = Make("Disabled", Camera::MAIN_CAMERA_TAG);
    disabledTagged->SetEnabled(false);
    Camera* tagged = Make("Tagged", Camera::MAIN_CAMERA_TAG);
    EXPECT_EQ(Camera::Main(), tagged);
    tagged->GetObject().SetActive(false);
    // The inactive and the disabled camera are tagged but don't count, so the untagged one is
    // chosen.
    EXPECT_EQ(Camera::Main(), plain);
    inactiveTagged->GetObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), inactiveTagged);
    // Hierarchy order decides between two that qualify, whatever the order they were enabled in.
    tagged->GetObject().SetActive(true);
    // Switching it off and on makes it the one enabled last, yet it still wins by standing earlier
    // among its siblings.
    inactiveTagged->GetObject().SetActive(false);
    inactiveTagged->GetObject().SetActive(true);
    EXPECT_EQ(Camera::Main(), inactiveTagged);
    tagged->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Camera::Main(), tagged);
    Camera* child = Make("Child", Camera::MAIN_CAMERA_TAG);
    // A child ranks with its parent's place: under the first sibling it comes before the tagged
    // camera at the top level.
    child->GetTransform().SetParent(&plain->GetTransform());
    plain->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(Camera::Main(), child);
    m_engine->Destroy(&child->GetObject());
    // The destroy request is carried out as a frame runs.
    m_engine.Frames(1);
    EXPECT_EQ(Camera::Main(), tagged);
}
