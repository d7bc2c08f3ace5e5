#include "TestEngine.h"
#include "game/crowd/FlockAgentPawn.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/flow/GameplayEvents.h"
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
} // namespace

// Keys steer the leader like a full drag; the first move shows the tutorial text once; after the
// time-out the leader stands still and the registry is empty.
TEST(Steering, KeysMoveTheLeaderAndTimeOutStopsIt)
{
    TestEngine e;
    GameplayEvents::ShowFTUEText.Subscribe(&CountText);
    e->LoadScene("crowd-lab", platform::LoadMode::SINGLE);
    e.Frames(2);
    FlockAgentPawn* leader = FlockManager::Instance()->GetPlayerPawn();
    ASSERT_NE(leader, nullptr);
    const glm::vec3 start = leader->GetPosition();
    auto* input = e->FindSystem<platform::input::InputSystem>();
    input->FeedKey(SDLK_RIGHT, true);
    input->FeedKey(SDLK_w, true);
    EXPECT_NEAR(glm::length(input->SteeringAxis()), 1.0f, 1e-5f) << "two keys are one full deflection";
    e.Frames(60);
    const glm::vec3 moved = leader->GetPosition() - start;
    EXPECT_GT(moved.z, 1.0f);
    EXPECT_GT(moved.x, 1.0f);
    EXPECT_EQ(s_tutorialTexts, 1);
    input->FeedKey(SDLK_RIGHT, false);
    input->FeedKey(SDLK_w, false);
    EXPECT_EQ(input->SteeringAxis(), glm::vec2(0.0f));

    input->FeedKey(SDLK_UP, true);
    GameplayEvents::SendTimeOutEvent();
    EXPECT_EQ(FlockManager::Instance()->SizeOfFlock(), 0);
    e.Frames(2);
    EXPECT_EQ(leader->TargetVelocity(), glm::vec3(0.0f));
    EXPECT_EQ(s_tutorialTexts, 1);
    GameplayEvents::ShowFTUEText.Unsubscribe(&CountText);
}

// A flick that goes down and is 200 pixels up the screen within one frame steers from where it went
// down: the leader runs at once, away from the camera, while the finger rests there.
TEST(Steering, AFlickWithinOneFrameSteersFromWhereItWentDown)
{
    TestEngine e;
    e->LoadScene("crowd-lab", platform::LoadMode::SINGLE);
    e.Frames(2);
    FlockAgentPawn* leader = FlockManager::Instance()->GetPlayerPawn();
    ASSERT_NE(leader, nullptr);
    const glm::vec3 start = leader->GetPosition();
    auto* input = e->FindSystem<platform::input::InputSystem>();
    const glm::vec2 down(540, 600);
    input->PlayScript(platform::input::PointerScript()
                          .Press(0.002, down)
                          .Move(0.01, down + glm::vec2(0, 200))
                          .Release(1.0));
    e.Frames(2);
    EXPECT_GT(leader->TargetVelocity().z, 0.0f) << "full speed from the frame of the flick";
    e.Frames(58);
    EXPECT_GT(leader->GetPosition().z - start.z, 1.0f);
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
