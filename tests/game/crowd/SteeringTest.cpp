#include "TestEngine.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/events/GameplayEvents.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"

#include <SDL2/SDL_keycode.h>
#include <gtest/gtest.h>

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
        m_leader = FlockManager::Instance()->GetPlayerPawn();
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
    EXPECT_EQ(FlockManager::Instance()->SizeOfFlock(), 0);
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
