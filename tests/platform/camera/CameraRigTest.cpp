/*
 * Places virtual cameras in a test engine, runs frames and reads where the rig has put the real
 * camera. On a frame the rig picks the live virtual camera by priority and then by which was
 * enabled last, works out its position and aim from the follow and look-at targets, and cuts or
 * blends to it. Changes to priorities, targets or transforms therefore show on the real camera
 * after the next frame, which is why a frame is run between a change and its check.
 */
#include "platform/camera/CameraRig.h"
#include "PlatformTestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"

#include <cmath>
#include <gtest/gtest.h>

using platform::Object;
using platform::camera::Camera;
using platform::camera::CameraRig;
using platform::camera::VirtualCamera;

namespace
{
// A power of two, so frame times add up without rounding: 32 frames are exactly 0.5 s, and a blend
// of that length ends on a known frame.
constexpr double FRAME = 1.0 / 64.0;

struct CameraRigs : ::testing::Test
{
    PlatformTestEngine m_engine;
    Camera* m_camera = nullptr;
    CameraRig* m_rig = nullptr;

    void SetUp() override
    {
        m_engine->SetFrameTime(FRAME);
        Object* o = m_engine->CreateObject("Main Camera");
        o->SetTag(Camera::MAIN_CAMERA_TAG);
        m_camera = o->AddComponent<Camera>();
        m_rig = m_engine->FindSystem<CameraRig>();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_rig
        // without checking it.
        ASSERT_NE(m_rig, nullptr);
    }
    // The blend time belongs to the camera being switched to; at the default of 0 the rig cuts.
    // Priority and blend time are in place before the next frame, so the rig does not choose on
    // half-set values.
    VirtualCamera* Make(const std::string& name, int priority, const glm::vec3& position,
                        float blendTime = 0.0f)
    {
        Object* o = m_engine->CreateObject(name);
        o->GetTransform().SetPosition(position);
        auto* v = o->AddComponent<VirtualCamera>();
        v->SetPriority(priority);
        v->SetBlendTime(blendTime);
        return v;
    }
    // The real camera's position, which is the rig's result, not that of a virtual camera.
    glm::vec3 CameraPosition() const { return m_camera->GetTransform().Position(); }
};
} // namespace

TEST_F(CameraRigs, TheHighestPriorityCameraIsLiveAndTheOneEnabledLastWinsATie)
{
    VirtualCamera* low = Make("Low", 10, {1, 0, 0});
    VirtualCamera* first = Make("First", 20, {2, 0, 0});
    VirtualCamera* second = Make("Second", 20, {3, 0, 0});
    struct Step
    {
        const char* m_what;
        std::function<void()> m_change;
        VirtualCamera* m_live;
    };
    // The steps build on each other, so their order matters. In the last one First wins again
    // because it is still the one enabled later of the two at priority 20.
    const Step steps[] = {
        {"a tie goes to the one enabled last", [] {}, second},
        {"then to the other", [&] { second->GetObject().SetActive(false); }, first},
        {"re-enabling makes it the latest",
         [&]
         {
             second->GetObject().SetActive(true);
             // Turned off and on after Second, which makes First the later of the two even though
             // Second was re-enabled in the same step.
             first->GetObject().SetActive(false);
             first->GetObject().SetActive(true);
         },
         first},
        {"a raised priority wins", [&] { low->SetPriority(30); }, low},
        {"a disabled one does not count", [&] { low->SetEnabled(false); }, first},
    };
    for (const Step& s : steps)
    {
        s.m_change();
        m_engine.Frames(1);
        EXPECT_EQ(m_rig->LiveCamera(), s.m_live) << s.m_what;
        EXPECT_EQ(CameraPosition(), s.m_live->GetTransform().Position())
            << s.m_what << ": cuts with no blend time";
    }
}

TEST_F(CameraRigs, ASwitchBlendsFromWhereTheCameraWasToTheNewCamera)
{
    Make("A", 10, {0, 0, 0});
    // Makes A live before B exists. Without this frame B would be the first live camera, and the
    // first camera cuts instead of blending.
    m_engine.Frames(1);
    EXPECT_EQ(CameraPosition(), glm::vec3(0.0f)) << "the first camera cuts";
    VirtualCamera* b = Make("B", 20, {10, 0, 0}, 0.5f);
    float previous = 0.0f;
    for (int frame = 1; frame <= 32; ++frame)
    {
        m_engine.Frames(1);
        const float x = CameraPosition().x;
        EXPECT_GT(x, previous) << "frame " << frame;
        // The blend of 0.5 s takes 32 frames, so the 32nd is the first that reports it as
        // finished.
        EXPECT_EQ(m_rig->IsBlending(), frame < 32) << "frame " << frame;
        if (frame == 16)
        {
            EXPECT_NEAR(x, 5.0f, 1e-4f) << "eased: half way at half time";
        }
        previous = x;
    }
    EXPECT_FLOAT_EQ(CameraPosition().x, 10.0f);
    // Moves the live camera once the blend is over. The real one must be there after a single
    // frame, with no blend left to slow it.
    b->GetTransform().SetPosition({12, 0, 0});
    m_engine.Frames(1);
    EXPECT_FLOAT_EQ(CameraPosition().x, 12.0f) << "after the blend the camera is the live one's";
}

TEST_F(CameraRigs, TheFollowOffsetTurnsWithTheParentAndTheCameraAimsAtItsLookAtTarget)
{
    Object* target = m_engine->CreateObject("Target");
    target->GetTransform().SetPosition({3, 0, 0});
    Object* parent = m_engine->CreateObject("Parent");
    VirtualCamera* v = Make("Follow", 10, {0, 0, 0});
    v->GetTransform().SetParent(&parent->GetTransform());
    v->SetFollow(&target->GetTransform());
    v->SetLookAt(&target->GetTransform());
    // Two units up and five back along z, before the parent's rotation is applied.
    v->SetFollowOffset({0, 2, -5});
    struct Step
    {
        glm::quat m_parentRotation;
        glm::vec3 m_target;
        glm::vec3 m_camera;
    };
    // glm takes w first, so this is the identity.
    const glm::quat none(1, 0, 0, 0);
    const glm::quat quarter = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    // The camera belongs at the target plus the turned offset. Unturned, (3, 0, 4) + (0, 2, -5) =
    // (3, 2, -1); turned, (3, 0, 4) + (-5, 2, 0) = (-2, 2, 4). The parent stays at the origin, so
    // just its rotation matters.
    const Step steps[] = {
        {none, {3, 0, 0}, {3, 2, -5}},
        {none, {3, 0, 4}, {3, 2, -1}},
        {quarter, {3, 0, 4}, {-2, 2, 4}}, // (0, 2, -5) turned a quarter about y is (-5, 2, 0)
    };
    for (const Step& s : steps)
    {
        parent->GetTransform().SetRotation(s.m_parentRotation);
        target->GetTransform().SetPosition(s.m_target);
        m_engine.Frames(1);
        const platform::Transform& t = m_camera->GetTransform();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(t.Position()[i], s.m_camera[i], 1e-5f);
        // The direction from the expected camera place to the target; in the last step (5, -2, 0)
        // before it is normalised.
        const glm::vec3 aim = glm::normalize(s.m_target - s.m_camera);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(t.Forward()[i], aim[i], 1e-5f);
        // A right vector without height means the camera is level, which the forward vector alone
        // would not show.
        EXPECT_NEAR(t.Right().y, 0.0f, 1e-5f) << "no roll";
    }
}

// The aim point is the look-at target moved by the look-at offset, turned with the parent like the
// follow offset: the camera stays where it was and looks past the target.
TEST_F(CameraRigs, TheCameraAimsTheLookAtOffsetPastItsTarget)
{
    Object* target = m_engine->CreateObject("Target");
    target->GetTransform().SetPosition({3, 0, 0});
    Object* parent = m_engine->CreateObject("Parent");
    parent->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
    VirtualCamera* v = Make("Ahead", 10, {0, 0, 0});
    v->GetTransform().SetParent(&parent->GetTransform());
    v->SetFollow(&target->GetTransform());
    v->SetLookAt(&target->GetTransform());
    v->SetFollowOffset({0, 2, -5});
    v->SetLookAtOffset({0, 0, 4});
    m_engine.Frames(1);
    const platform::Transform& t = m_camera->GetTransform();
    const glm::vec3 camera(-2, 2, 0); // (0, 2, -5) turned a quarter about y is (-5, 2, 0)
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(t.Position()[i], camera[i], 1e-5f);
    // The aim point is (3, 0, 0) + (4, 0, 0) = (7, 0, 0), so the direction is (9, -2, 0). Without
    // the look-at offset it would be (5, -2, 0), which this tolerance tells apart.
    const glm::vec3 aim = glm::normalize(glm::vec3(7, 0, 0) - camera); // (0, 0, 4) turned is (4, 0, 0)
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(t.Forward()[i], aim[i], 1e-5f);
}

TEST_F(CameraRigs, DampingLagsBehindAMovingTargetAndSettlesOnIt)
{
    Object* target = m_engine->CreateObject("Target");
    VirtualCamera* v = Make("Follow", 10, {0, 0, 0});
    v->SetFollow(&target->GetTransform());
    v->SetDamping(0.25f);
    // Makes the camera live while the target is at the origin. If the target moved before this
    // frame, the camera would start at 10 and there would be no lag to measure.
    m_engine.Frames(1);
    EXPECT_FLOAT_EQ(CameraPosition().x, 0.0f) << "a newly live camera starts on its target";
    target->GetTransform().SetPosition({10, 0, 0});
    m_engine.Frames(1);
    // Damping is a time constant: one frame closes 1 - exp(-(1/64) / 0.25), about 6 %, of the gap,
    // so x is near 0.61.
    EXPECT_NEAR(CameraPosition().x, 10.0f * (1.0f - std::exp(-static_cast<float>(FRAME) / 0.25f)), 1e-4f);
    // Four more seconds are 16 time constants, which leaves about a millionth of the gap, well
    // inside the tolerance.
    m_engine.Frames(64 * 4);
    EXPECT_NEAR(CameraPosition().x, 10.0f, 1e-3f);
}
