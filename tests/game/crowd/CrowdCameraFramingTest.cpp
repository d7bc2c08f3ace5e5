/*
 * Checks how far the in-game camera backs away as the crowd grows, first as a plain function of
 * the follower count and then in a running scene. There CrowdCameraFraming counts the pawns
 * registered with the flock and stretches the camera's offset through CameraController. The second
 * test is one long sequence in which each step starts from the crowd, offset and scale the
 * previous one left.
 */
#include "game/crowd/CrowdCameraFraming.h"
#include "TestEngine.h"
#include "game/crowd/CameraController.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

TEST(CrowdCameraDistanceScale, OneForASmallCrowdThenGrowingWithTheSquareRootUpToTheCap)
{
    const CrowdFraming shipped;
    struct Case
    {
        int m_followers;
        CrowdFraming m_framing;
        float m_scale;
    };
    // The framing values are the small-crowd size, the growth per unit of square root, and the
    // cap. Twenty followers give 1 + 0.15 * (4.472 - 2.449), about 1.303; fifty give about 1.693.
    // With growth 1.0, fifty would give 5.62 and are held at 1.8.
    const Case cases[] = {
        {0, shipped, 1.0f},
        {3, shipped, 1.0f}, // the first crowd: the offset as the scene sets it
        {6, shipped, 1.0f},
        {20, shipped, 1.0f + 0.15f * (std::sqrt(20.0f) - std::sqrt(6.0f))},
        {50, shipped, 1.0f + 0.15f * (std::sqrt(50.0f) - std::sqrt(6.0f))},
        {50, {6, 1.0f, 1.8f}, 1.8f},  // capped
        {1, {0, 0.5f, 3.0f}, 1.5f},   // no small crowd: the first follower already counts
        {50, {6, 0.15f, 0.5f}, 1.0f}, // a cap below 1 never brings the camera closer
        {-4, shipped, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(CrowdCameraDistanceScale(c.m_followers, c.m_framing), c.m_scale, 1e-5f)
            << c.m_followers << " followers";
    // More followers must never bring the camera closer, including at the step where growth
    // begins.
    for (int n = 1; n <= 60; ++n)
        EXPECT_GE(CrowdCameraDistanceScale(n, shipped), CrowdCameraDistanceScale(n - 1, shipped)) << n;
}

namespace
{
const char* const SCENE = R"({"objects": [
    {"name": "Flock", "components": [{"type": "FlockManager"}]},
    {"name": "Camera Rig", "components": [
        {"type": "CameraController", "m_inGameVirtualCamera": "Camera Rig/In Game"},
        {"type": "CrowdCameraFraming"}],
     "children": [{"name": "In Game", "components": [{"type": "VirtualCamera", "m_followOffset": [0, 10, -8]}]}]}]})";
} // namespace

TEST(CrowdCameraFraming, PullsTheInGameCameraBackAsTheCrowdGrowsAndKeepsOffsetsOthersSet)
{
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "scenes");
    std::ofstream(dir.m_path / "scenes" / "Rig.json") << SCENE;
    TestEngine engine(dir.m_path);
    engine->LoadScene("Rig", platform::LoadMode::ADDITIVE);
    engine.Frames(1);
    CameraController* camera = CameraController::Existing();
    FlockManager* flock = FlockManager::Existing();
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(flock, nullptr);
    const glm::vec3 base(0, 10, -8);
    std::vector<platform::Object*> pawns;
    const auto addFollowers = [&](int n)
    {
        for (int i = 0; i < n; ++i)
        {
            pawns.push_back(engine->CreateObject("Follower"));
            pawns.back()->AddComponent<FlockAgentPawn>(); // registers when it starts
        }
    };
    const auto near = [](const glm::vec3& a, const glm::vec3& b) { return glm::length(a - b) < 0.01f; };

    FlockAgentPawn* leader = engine->CreateObject("Leader")->AddComponent<FlockAgentPawn>();
    // The leader is not counted as a follower: counting 51 instead of 50 would move the offset by
    // about 0.13, far beyond the 0.01 that near allows.
    flock->SetPlayerFlockAgentPawn(leader);
    addFollowers(3);
    engine.Frames(2);
    EXPECT_TRUE(near(camera->CameraOffset(), base)) << "a small crowd keeps the scene's framing";

    addFollowers(47);
    const float full = CrowdCameraDistanceScale(50, CrowdFraming{});
    engine.Frames(1);
    // The offset is only stretched, not turned, so the ratio of lengths is the scale in use.
    const float eased = glm::length(camera->CameraOffset()) / glm::length(base);
    EXPECT_GT(eased, 1.0f);
    // One frame may cover less than a fifth of the way, so the scale must still be below about
    // 1.139 on its way to 1.693.
    EXPECT_LT(eased, 1.0f + 0.2f * (full - 1.0f)) << "a growing crowd is eased into view, not cut to";
    engine.Frames(300);
    EXPECT_TRUE(near(camera->CameraOffset(), base * full)) << "along the same line, further back";

    // Someone else's offset (a slider) becomes the base and is framed the same way.
    camera->CameraOffset({0, 12, -6});
    engine.Frames(1);
    // The scale has already settled, so a new base takes full effect in one frame: 12 up becomes
    // about 20.3.
    EXPECT_TRUE(near(camera->CameraOffset(), glm::vec3(0, 12, -6) * full));
    camera->CameraOffset(base);
    engine.Frames(1);

    // The crowd cleared at a level's end keeps the framing; a new crowd appearing is framed at once.
    flock->ClearAgentList();
    for (platform::Object* pawn : pawns)
        engine->Destroy(pawn);
    // The destroyed pawns' pointers must go before addFollowers fills the list again.
    pawns.clear();
    engine.Frames(2);
    EXPECT_TRUE(near(camera->CameraOffset(), base * full));
    addFollowers(20);
    engine.Frames(1);
    // One frame is enough to go from 1.693 to 1.303, so a crowd that appears after none is not
    // eased in.
    EXPECT_TRUE(near(camera->CameraOffset(), base * CrowdCameraDistanceScale(20, CrowdFraming{})));
}
