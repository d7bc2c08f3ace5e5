/*
 * Tests how CameraController directs an in-game and an end-sequence virtual camera, and how
 * CameraAutoFit puts bars around the picture. The fixture writes a small scene into a temporary
 * folder, loads it into a test engine and keeps pointers to the controller and both cameras. Its
 * tests call Load first, then drive the controller and run frames, since what the rig shows and
 * the animator turns is seen only after a frame. The viewport arithmetic is also checked alone,
 * without an engine.
 */
#include "platform/camera/Camera.h"
#include "TestEngine.h"
#include "game/crowd/CameraAutoFit.h"
#include "game/crowd/CameraController.h"
#include "platform/animation/Animator.h"
#include "platform/camera/CameraRig.h"
#include "platform/camera/VirtualCamera.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::Object;
using platform::camera::Camera;
using platform::camera::VirtualCamera;
using Code = CameraController::CameraCode;

namespace
{
// The camera rig as a level scene sets it up, with the shipped camera animations.
const char* const SCENE = R"({"objects": [
    {"name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}, {"type": "ZendriGameplay.CameraAutoFit"}]},
    {"name": "Leader", "position": [0, 0, 4]},
    {"name": "Bin", "position": [20, 1, 0]},
    {"name": "Camera Rig", "rotation": [0, -15, 0], "components": [
        {"type": "CameraController", "m_camera": "Main Camera", "m_inGameVirtualCamera": "Camera Rig/In Game",
         "m_endSequenceVirtualCamera": "Camera Rig/End Sequence", "m_cameraPosition": [0, 6, -9]},
        {"type": "Animator", "m_controller": "animation/camera/CameraRig"}],
     "children": [
        {"name": "In Game", "components": [{"type": "VirtualCamera", "m_followOffset": [0, 10, -8], "m_priority": 10}]},
        {"name": "End Sequence", "active": false, "components": [
            {"type": "VirtualCamera", "m_priority": 20, "m_blendTime": 0.5}]}]}]})";

// The raw pointers are borrowed from the loaded scene and stay null until Load has run, so a test
// has to call it before using them.
struct CameraControl : ::testing::Test
{
    // Declared before the engine and so destroyed after it: the engine goes while the folder it
    // was built on still exists.
    TempDir m_dir;
    std::unique_ptr<TestEngine> m_engine;
    CameraController* m_controller = nullptr;
    VirtualCamera* m_inGame = nullptr;
    VirtualCamera* m_end = nullptr;

    void Load(const glm::ivec2& screen = {1080, 1920})
    {
        // Has to come before the scene loads, because CameraAutoFit takes the screen size once,
        // when it starts.
        Camera::SetScreenSize(screen);
        const auto data = std::filesystem::path(AISLEMOB_DATA_DIR);
        std::filesystem::create_directories(m_dir.m_path / "assets" / "animation");
        // Without the recursive option this copies the files of the folder but no subfolders. It
        // creates the last folder itself, but the parent must already be there.
        std::filesystem::copy(data / "assets" / "animation" / "camera",
                              m_dir.m_path / "assets" / "animation" / "camera");
        std::filesystem::create_directories(m_dir.m_path / "scenes");
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before the engine reads it.
        std::ofstream(m_dir.m_path / "scenes" / "Rig.json") << SCENE;
        m_engine = std::make_unique<TestEngine>(m_dir.m_path);
        (*m_engine)->LoadScene("Rig", platform::LoadMode::ADDITIVE);
        // Tests read the viewport and the end-sequence offset right after Load, so the components
        // must have had their first frame by then.
        m_engine->Frames(1);
        m_controller = CameraController::Existing();
        ASSERT_NE(m_controller, nullptr);
        platform::Transform& rig = Find("Camera Rig");
        m_inGame = rig.Find("In Game")->GetObject().GetComponent<VirtualCamera>();
        m_end = rig.Find("End Sequence")->GetObject().GetComponent<VirtualCamera>();
    }
    // The name must exist in the loaded scene, as the result is dereferenced unchecked.
    platform::Transform& Find(const char* name) { return (*m_engine)->FindObject(name)->GetTransform(); }
    platform::camera::CameraRig& Rig() { return *(*m_engine)->FindSystem<platform::camera::CameraRig>(); }
};
} // namespace

TEST_F(CameraControl, SetTargetPointsOnlyTheSelectedCameraAtTheTarget)
{
    Load();
    platform::Transform& leader = Find("Leader");
    platform::Transform& bin = Find("Bin");
    struct Step
    {
        platform::Transform* m_target;
        Code m_code;
        platform::Transform* m_inGame;
        platform::Transform* m_end;
    };
    // The rows build on each other: a camera that is not selected must keep the target an earlier
    // row gave it. In the second row the in-game camera still has the leader, and in the last the
    // end camera still has the leader from the third.
    const Step steps[] = {
        {&leader, Code::IN_GAME, &leader, nullptr},
        {&bin, Code::END_SEQUENCE, &leader, &bin},
        {&leader, static_cast<Code>(7), &leader, &leader}, // any other code means the end-sequence camera
        {&bin, Code::IN_GAME, &bin, &leader},
    };
    for (const Step& s : steps)
    {
        m_controller->SetTarget(s.m_target, s.m_code);
        EXPECT_EQ(m_inGame->Follow(), s.m_inGame);
        EXPECT_EQ(m_inGame->LookAt(), s.m_inGame);
        EXPECT_EQ(m_end->Follow(), s.m_end);
        EXPECT_EQ(m_end->LookAt(), s.m_end);
    }
}

TEST_F(CameraControl, TheSwitchesMoveTheRigBetweenLeaderAndBinAndRestoreTheStartRotation)
{
    Load();
    platform::Transform& rigObject = m_controller->GetTransform();
    const glm::quat start = rigObject.Rotation();
    m_controller->SetTarget(&Find("Leader"), Code::IN_GAME);
    m_engine->Frames(1);
    EXPECT_EQ(Rig().LiveCamera(), m_inGame);
    // The follow offset is turned by the rig's start rotation. As that turns about the vertical
    // axis, the camera ends up 10 above the leader and 8 away horizontally, but not straight along
    // the world's z axis.
    const glm::vec3 behindLeader = Find("Leader").Position() + start * glm::vec3(0, 10, -8);
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(m_controller->GetCamera()->GetTransform().Position()[i], behindLeader[i], 1e-4f);

    // The end of a level: the rig swings round the bin as its animation turns it.
    m_controller->SetTarget(&Find("Bin"), Code::END_SEQUENCE);
    m_controller->SwitchToCamera(Code::END_SEQUENCE);
    m_controller->PlayAnimation("end sequence");
    // At 60 frames a second this is two seconds, well past the end camera's blend time of 0.5.
    m_engine->Frames(120);
    EXPECT_FALSE(m_inGame->GetObject().IsActiveSelf());
    EXPECT_TRUE(m_end->GetObject().IsActiveSelf());
    EXPECT_EQ(Rig().LiveCamera(), m_end);
    const glm::quat turned = rigObject.Rotation();
    // A quaternion and its negative are the same rotation, hence the absolute value. A result
    // below 0.9999 means a turn of more than about 1.6 degrees.
    EXPECT_LT(std::abs(glm::dot(turned, start)), 0.9999f) << "the animation turned the rig";
    m_controller->SwitchToCamera(Code::END_SEQUENCE);
    // Exact equality is fair here, since no frame has run in between that could move the animation
    // on.
    EXPECT_EQ(rigObject.Rotation(), turned) << "switching to the end sequence leaves the rotation alone";

    // The reset.
    m_controller->PlayAnimation("Null");
    // The switch itself restores the start rotation, as the check comes before the next frame.
    // "Null" is played first so that the frame after it has no turning clip to undo the reset.
    m_controller->SwitchToCamera(Code::IN_GAME);
    EXPECT_NEAR(std::abs(glm::dot(rigObject.Rotation(), start)), 1.0f, 1e-6f);
    EXPECT_TRUE(m_inGame->GetObject().IsActiveSelf());
    EXPECT_FALSE(m_end->GetObject().IsActiveSelf());
    m_engine->Frames(1);
    EXPECT_EQ(Rig().LiveCamera(), m_inGame);
    EXPECT_NEAR(std::abs(glm::dot(rigObject.Rotation(), start)), 1.0f, 1e-6f) << "\"Null\" animates nothing";
}

TEST_F(CameraControl, TheEndSequenceOffsetIsResetEveryFrameAndCameraOffsetIsTheInGameOne)
{
    Load();
    EXPECT_EQ(m_end->FollowOffset(), glm::vec3(0, 6, -9));
    // Despite the similar names, SetCameraOffset writes to the end-sequence camera, while
    // CameraOffset reads and writes the in-game one. Only the first is overwritten each frame,
    // from m_cameraPosition.
    m_controller->SetCameraOffset({1, 2, 3});
    EXPECT_EQ(m_end->FollowOffset(), glm::vec3(1, 2, 3));
    m_engine->Frames(1);
    EXPECT_EQ(m_end->FollowOffset(), glm::vec3(0, 6, -9)) << "the field wins in the next frame";

    EXPECT_EQ(m_controller->CameraOffset(), glm::vec3(0, 10, -8));
    m_controller->CameraOffset({0, 12, -6});
    EXPECT_EQ(m_inGame->FollowOffset(), glm::vec3(0, 12, -6));
    m_engine->Frames(1);
    EXPECT_EQ(m_controller->CameraOffset(), glm::vec3(0, 12, -6));
    EXPECT_EQ(m_end->FollowOffset(), glm::vec3(0, 6, -9));
}

TEST_F(CameraControl, InstanceNamesTheControllerCreatedLast)
{
    Load();
    Object* second = (*m_engine)->CreateObject("Second Rig");
    auto* controller = second->AddComponent<CameraController>();
    EXPECT_EQ(CameraController::Existing(), controller);
    EXPECT_EQ(controller->GetCamera(), nullptr);
    controller->SetTarget(&Find("Leader"), Code::IN_GAME); // no cameras: nothing to do
    controller->SwitchToCamera(Code::END_SEQUENCE);
    controller->PlayAnimation("end sequence");
    (*m_engine)->Destroy(second);
    m_engine->Frames(1);
    // The first controller is still in the scene, but Existing does not fall back to it once the
    // latest one is gone.
    EXPECT_EQ(CameraController::Existing(), nullptr);
}

TEST(CameraAutoFit, TheViewportKeepsTheReferenceAspectWithBars)
{
    struct Case
    {
        glm::vec2 m_screen;
        glm::vec4 m_viewport;
    };
    // How many times wider than the reference aspect a landscape screen is; the picture then takes
    // 1 / wide of the width, with the rest split evenly between left and right.
    const float wide = (1920.0f / 1080.0f) / ZendriGameplay::CameraAutoFit::REFERENCE_ASPECT;
    // Viewports are x, y, width and height as fractions of the screen. For 1080 x 2340 the picture
    // fills 0.8228 of the height, leaving 0.1772, so each bar is 0.0886.
    const Case cases[] = {
        {{ZendriGameplay::CameraAutoFit::REFERENCE_ASPECT, 1.0f}, {0, 0, 1, 1}},
        {{1080, 2340}, {0, 0.0886f, 1, 0.8228f}},
        {{1920, 1080}, {(1 - 1 / wide) / 2, 0, 1 / wide, 1}},
    };
    for (const Case& c : cases)
    {
        const glm::vec4 viewport = ZendriGameplay::CameraAutoFit::FitViewport(c.m_screen);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(viewport[i], c.m_viewport[i], 1e-4f)
                << c.m_screen.x << " x " << c.m_screen.y << " [" << i << "]";
    }
}

TEST_F(CameraControl, AutoFitSetsTheViewportOfItsCameraWhenItStarts)
{
    Load({1080, 2340});
    const glm::vec4 viewport = m_controller->GetCamera()->Viewport();
    EXPECT_NEAR(viewport.y, 0.0886f, 1e-4f);
    EXPECT_NEAR(viewport.w, 0.8228f, 1e-4f);
    // The screen turns to landscape after the start, and the portrait viewport has to stay.
    Camera::SetScreenSize({1920, 1080});
    m_engine->Frames(1);
    EXPECT_NEAR(m_controller->GetCamera()->Viewport().w, 0.8228f, 1e-4f) << "set once, at start";
}
