#include "TestEngine.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/events/GameplayEvents.h"
#include "platform/data/DataLoader.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace
{
int s_tutorialTexts = 0;
void CountText(const std::string& text)
{
    s_tutorialTexts += text == "COLLECT ITEMS";
}

// The crowd lab's leader, where it stands at the start, and the input that steers it.
class Steering : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_engine->LoadScene("crowd-lab", platform::LoadMode::SINGLE);
        m_engine.Frames(2);
        m_leader = FlockManager::Existing()->GetPlayerPawn();
        ASSERT_NE(m_leader, nullptr);
        m_start = m_leader->GetPosition();
        m_input = m_engine->FindSystem<platform::input::InputSystem>();
    }

    TestEngine m_engine;
    FlockAgentPawn* m_leader = nullptr;
    glm::vec3 m_start{0.0f};
    platform::input::InputSystem* m_input = nullptr;
};
} // namespace

// Keys steer the leader like a full drag; the first move shows the tutorial text once; after the
// time-out the leader stands still and the registry is empty.
TEST_F(Steering, KeysMoveTheLeaderAndTimeOutStopsIt)
{
    GameplayEvents::ShowFTUEText.Subscribe(&CountText);
    m_input->FeedKey(SDLK_RIGHT, true);
    m_input->FeedKey(SDLK_w, true);
    EXPECT_NEAR(glm::length(m_input->SteeringAxis()), 1.0f, 1e-5f) << "two keys are one full deflection";
    m_engine.Frames(60);
    const glm::vec3 moved = m_leader->GetPosition() - m_start;
    EXPECT_GT(moved.z, 1.0f);
    EXPECT_GT(moved.x, 1.0f);
    EXPECT_EQ(s_tutorialTexts, 1);
    m_input->FeedKey(SDLK_RIGHT, false);
    m_input->FeedKey(SDLK_w, false);
    EXPECT_EQ(m_input->SteeringAxis(), glm::vec2(0.0f));

    m_input->FeedKey(SDLK_UP, true);
    GameplayEvents::SendTimeOutEvent();
    EXPECT_EQ(FlockManager::Existing()->SizeOfFlock(), 0);
    m_engine.Frames(2);
    EXPECT_EQ(m_leader->TargetVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(s_tutorialTexts, 1);
    GameplayEvents::ShowFTUEText.Unsubscribe(&CountText);
}

// A flick that goes down and is 200 pixels up the screen within one frame steers from where it went
// down: the leader runs at once, away from the camera, while the finger rests there.
TEST_F(Steering, AFlickWithinOneFrameSteersFromWhereItWentDown)
{
    const glm::vec2 down(540, 600);
    m_input->PlayScript(platform::input::PointerScript()
                            .Press(0.002, down)
                            .Move(0.01, down + glm::vec2(0, 200))
                            .Release(1.0));
    m_engine.Frames(2);
    EXPECT_GT(m_leader->TargetVelocity().z, 0.0f) << "full speed from the frame of the flick";
    m_engine.Frames(58);
    EXPECT_GT(m_leader->GetPosition().z - m_start.z, 1.0f);
}

// A quick re-grip: the finger lets go and goes down again within one frame, then drags the other way.
// The leader follows the new drag for the whole hold instead of standing still until the next press.
TEST_F(Steering, APressInTheFrameOfTheLastReleaseSteersForTheWholeHold)
{
    m_input->PlayScript(platform::input::PointerScript::FromJson(nlohmann::json::parse(R"({"steps": [
        {"at": 0.0, "drag": [[540, 600], [540, 800]], "duration": 0.2, "keepDown": true},
        {"at": 0.485, "release": [540, 800]},
        {"at": 0.49, "press": [700, 700]},
        {"at": 0.495, "glide": [900, 700]},
        {"at": 2.0, "release": null}
    ]})")));
    m_engine.Frames(31); // up to the frame of the re-grip
    EXPECT_GT(m_leader->GetPosition().z - m_start.z, 0.5f) << "the first drag ran away from the camera";
    const glm::vec3 regrip = m_leader->GetPosition();
    int steered = 0;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_engine.Frames(1);
        steered += m_leader->TargetVelocity().x > 1.0f;
    }
    EXPECT_GE(steered, 58) << "held from the frame after the re-grip";
    EXPECT_GT(m_leader->GetPosition().x - regrip.x, 1.5f);
}

// While game time stands still (the tutorial pop-up) nothing pushes the crowd: when time runs again
// the followers run on as they were, with no push saved up that throws them to the floor.
TEST_F(Steering, StoppedTimeSavesUpNoPushForWhenItRunsAgain)
{
    m_input->FeedKey(SDLK_LEFT, true); // along the open floor, away from the lab's wall
    m_engine.Frames(60);               // the crowd runs after the leader
    std::vector<FlockAgentPawn*> followers;
    for (FlockAgentPawn* pawn : m_engine->FindAllComponents<FlockAgentPawn>())
        if (!pawn->IsPlayerPawn())
            followers.push_back(pawn);
    ASSERT_FALSE(followers.empty());
    const int falls = FlockAgentPawn::s_fallCount;
    m_engine->GetTime().SetTimeScale(0.0f);
    m_engine.Frames(300);
    m_engine->GetTime().SetTimeScale(1.0f);
    float fastest = 0.0f;
    for (int frame = 0; frame < 60; ++frame)
    {
        m_engine.Frames(1);
        for (FlockAgentPawn* f : followers)
            fastest = std::max(fastest, glm::length(f->GetVelocity()));
    }
    EXPECT_LT(fastest, 12.0f) << "the crowd's top speed is 10";
    EXPECT_EQ(FlockAgentPawn::s_fallCount, falls);
}

// The leader held in one direction into the end of a shelf or the corner of a counter goes on along
// the face and round it, never slower than a walk on the way, as long as the direction is not
// straight into the face. The shelf (4 long, 1.2 deep) ends at x = 2; the checkout counter (2.4 by
// 1) has a corner at (1.2, 0.5). No camera: the stick's up is +z.
TEST(LeaderSlide, HeldIntoAShelfEndOrACounterCornerTheLeaderGoesOnAlongTheFace)
{
    struct Case
    {
        const char* m_name;
        const char* m_obstacle;
        glm::vec3 m_start;
        float m_angle;    // degrees of the held direction from -x towards +z
        glm::vec2 m_past; // where it must be within 3 s: x below m_past.x and z above m_past.y
    };
    const Case cases[] = {
        // Into the shelf's end face at x = 2, 20 to 70 degrees off straight on: past its corner at
        // z = 0.6 (plus the leader's 0.35) and on along its long side.
        {"shelf end at 20", "Level/Shelf", {4.0f, 0, -0.5f}, 20, {1.5f, 0.95f}},
        {"shelf end at 35", "Level/Shelf", {4.0f, 0, -0.9f}, 35, {1.5f, 0.95f}},
        {"shelf end at 50", "Level/Shelf", {4.0f, 0, -1.8f}, 50, {1.5f, 0.95f}},
        {"shelf end at 70", "Level/Shelf", {3.0f, 0, -2.4f}, 70, {1.5f, 0.95f}},
        // Along the counter's long side at its corner, overlapping it by part of the leader's width,
        // or at an angle: round the corner and on along the side.
        {"counter corner, a glance", "Level/Checkout", {4.0f, 0, 0.75f}, 0, {0.5f, 0.8f}},
        {"counter corner, half on", "Level/Checkout", {4.0f, 0, 0.65f}, 0, {0.5f, 0.8f}},
        {"counter corner, nearly full on", "Level/Checkout", {4.0f, 0, 0.55f}, 0, {0.5f, 0.8f}},
        {"counter corner at 30", "Level/Checkout", {4.0f, 0, -1.0f}, 30, {0.5f, 0.8f}},
    };
    constexpr int WINDOW = 10; // frames over which the speed is measured
    for (const Case& c : cases)
    {
        TestEngine e;
        // The shops' crowd tuning.
        e->CreateObject("Flock")->AddComponent<FlockManager>()->m_forceMultiplier = 480.0f;
        platform::Object* floor = e->Instantiate(*e->Data().LoadTemplate("Level/Floor"));
        floor->GetTransform().SetPosition({0, -0.5f, 0});
        floor->GetTransform().SetLocalScale({30, 1, 30});
        platform::Object* obstacle = e->Instantiate(*e->Data().LoadTemplate(c.m_obstacle));
        if (std::string(c.m_obstacle) == "Level/Shelf")
            obstacle->GetTransform().SetLocalScale({4, 1, 1});
        FlockAgentPawn* leader =
            e->Instantiate(*e->Data().LoadTemplate("Crowd/Leader"), c.m_start, glm::quat(1, 0, 0, 0))
                ->GetComponent<FlockAgentPawn>();
        e.Frames(2);
        GameplayEvents::SendGameStartedEvent();
        const float a = glm::radians(c.m_angle);
        e->FindSystem<platform::input::InputSystem>()->FeedStick({-std::cos(a), std::sin(a)});
        std::vector<glm::vec3> path;
        for (int frame = 0; frame < 180; ++frame)
        {
            e.Frames(1);
            path.push_back(leader->GetPosition());
        }
        // The slowest stretch once it has got going.
        float slowest = 1e9f;
        for (size_t i = WINDOW; i + WINDOW < path.size(); ++i)
        {
            glm::vec3 d = path[i + WINDOW] - path[i];
            d.y = 0.0f;
            slowest = std::min(slowest, glm::length(d) * 60.0f / WINDOW);
        }
        EXPECT_GT(slowest, 0.6f) << c.m_name << ": units a second";
        const glm::vec3 end = path.back();
        EXPECT_LT(end.x, c.m_past.x) << c.m_name << ": ended at " << end.x << ", " << end.z;
        EXPECT_GT(end.z, c.m_past.y) << c.m_name << ": ended at " << end.x << ", " << end.z;
    }
}

TEST(IdleAnims, PosesSpreadOverTheBlendAndTheSlideStopsOnTarget)
{
    // Six poses, the sequence (0, 5, 2): targets 0, 1, 0.4.
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::PoseBlend(0, 6), 0.0f);
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::PoseBlend(5, 6), 1.0f);
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::PoseBlend(2, 6), 0.4f);
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::Slide(0.0f, 1.0f, 0.25f), 0.25f);
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::Slide(1.0f, 0.4f, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ(PlayRandomIdleAnims::Slide(0.9f, 1.0f, 0.25f), 1.0f) << "no overshoot";
}
