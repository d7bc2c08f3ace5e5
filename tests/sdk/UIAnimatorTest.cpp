/*
 * Checks when UIAnimator calls back after playing a state of its animator, and when it must not.
 * The fixture writes clips, a controller and a scene to a temporary data directory, loads the
 * scene, and keeps both the UIAnimator and the Animator it drives. Each test then plays a state
 * and steps whole frames, 60 to the second, comparing the number of callbacks with the length of
 * the clip. A name has to be in the component's own state list as well as in the controller to be
 * played with a callback.
 */
#include "TestEngine.h"
#include "platform/animation/Animator.h"
#include "sdk/UIAnimator.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::animation::Animator;
using ZendriCore::UIAnimator;

namespace
{
// A panel with an animator of three states: a one-second "Intro" that slides the panel by 100 in x,
// a zero-length "Snap", and a looping "Idle".
struct UIAnimatorFixture : ::testing::Test
{
    TempDir m_data;
    std::unique_ptr<TestEngine> m_engine;
    UIAnimator* m_ui = nullptr;
    Animator* m_animator = nullptr;

    // Creates the parent directories first, since opening an output stream does not create them
    // and the write would be lost silently.
    void Write(const std::string& relative, const std::string& text)
    {
        std::filesystem::create_directories((m_data.m_path / relative).parent_path());
        std::ofstream(m_data.m_path / relative) << text;
    }
    void SetUp() override
    {
        // Moves evenly from 0 to 100 in x over one second, so the position shows how far the clip
        // has played.
        Write("assets/ui/slide.json", R"({"type": "AnimationClip", "m_length": 1, "m_curves": [
            {"path": "", "property": "localPosition", "keys": [[0, [0, 0, 0]], [1, [100, 0, 0]]]}]})");
        Write("assets/ui/still.json", R"({"type": "AnimationClip", "m_length": 0})");
        Write("assets/ui/idle.json", R"({"type": "AnimationClip", "m_length": 2})");
        Write("assets/ui/panel.json", R"({"type": "AnimatorController", "m_layers": [{"states": [
            {"name": "Idle", "clip": "ui/idle", "loop": true},
            {"name": "Intro", "clip": "ui/slide"},
            {"name": "Snap", "clip": "ui/still"}]}]})");
        // The panel stands away from the origin so that a relative slide differs from an absolute
        // one; only Intro is marked as relative. The unscaled mode lets the animator run while
        // game time stands still.
        Write("scenes/Panel.json", R"({"objects": [{"name": "Panel", "position": [5, 7, 0], "components": [
            {"type": "Animator", "m_controller": "ui/panel", "m_updateMode": "UNSCALED"},
            {"type": "ZendriCore.UIAnimator", "m_animStates": [
                {"animationName": "Intro", "isPositionRelative": true}, {"animationName": "Snap"},
                {"animationName": "Idle"}]}]}]})");
        // Built after the files are written, because it loads its data from that directory.
        m_engine = std::make_unique<TestEngine>(m_data.m_path);
        (*m_engine)->LoadScene("Panel", platform::LoadMode::ADDITIVE);
        m_engine->Frames(1);
        platform::Object* panel = (*m_engine)->FindObject("Panel");
        // A fatal failure in SetUp also skips the test body, so the tests can use both pointers
        // without checking them.
        ASSERT_NE(panel, nullptr);
        m_ui = panel->GetComponent<UIAnimator>();
        m_animator = panel->GetComponent<Animator>();
        ASSERT_EQ(m_ui->GetAnimator(), m_animator);
    }
};
} // namespace

TEST_F(UIAnimatorFixture, CallsBackOnceWhenTheAnimationHasFinishedEvenWithTimeStopped)
{
    int calls = 0;
    (*m_engine)->GetTime().SetTimeScale(0.0f); // UI animates on unscaled time
    m_ui->PlayAnimation("Intro", [&] { ++calls; });
    // Half of the one-second clip: the slide has covered 50 of its 100, which with the start at 5
    // gives about 55. The tolerance of 3 is less than two frames of movement.
    m_engine->Frames(30);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m_ui->GetCurrentAnim(), "Intro");
    // Relative: the slide starts from where the panel stood.
    EXPECT_NEAR(m_ui->GetTransform().LocalPosition().x, 5.0f + 50.0f, 3.0f);
    // Now 70 frames have passed, more than the 60 the clip lasts.
    m_engine->Frames(40);
    EXPECT_EQ(calls, 1);
    // Another second in the finished state must not report the end again.
    m_engine->Frames(60);
    EXPECT_EQ(calls, 1);
}

TEST_F(UIAnimatorFixture, NeverCallsBackForAnUnregisteredNameOrAnInactiveObject)
{
    int calls = 0;
    // Outro is in neither the state list nor the controller, so there is no end to wait for and
    // the callback is never made.
    m_ui->PlayAnimation("Outro", [&] { ++calls; });
    m_engine->Frames(120);
    m_ui->GetObject().SetActive(false);
    m_ui->PlayAnimation("Intro", [&] { ++calls; });
    m_engine->Frames(120);
    EXPECT_EQ(calls, 0);
}

TEST_F(UIAnimatorFixture, ASecondPlayDropsTheFirstCallback)
{
    int first = 0, second = 0;
    m_ui->PlayAnimation("Intro", [&] { ++first; });
    // Well inside the one-second clip, so the first callback is still pending when the second play
    // replaces it.
    m_engine->Frames(10);
    m_ui->PlayAnimation("Intro", [&] { ++second; });
    m_engine->Frames(120);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(UIAnimatorFixture, AZeroLengthStateFinishesInTheFirstFrameAfterItBecameActive)
{
    int calls = 0;
    m_ui->PlayAnimation("Snap", [&] { ++calls; });
    m_engine->Frames(1); // becomes active
    EXPECT_EQ(calls, 0);
    m_engine->Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(UIAnimatorFixture, AClipEventCanFinishEarlyAndStateListEdits)
{
    int calls = 0;
    // Idle loops and would not end by itself; the call to AnimationFinished takes the place of an
    // event in the clip.
    m_ui->PlayAnimation("Idle", [&] { ++calls; });
    m_ui->AnimationFinished();
    // The first call used up the callback, so this one has nothing left to run.
    m_ui->AnimationFinished();
    EXPECT_EQ(calls, 1);
    // Idle is already listed and is not added twice, so only Outro makes the three states four.
    m_ui->AddState("Idle");
    m_ui->AddState("Outro");
    EXPECT_EQ(m_ui->GetAnimationList().size(), 4u);
    // Index 3 is the Outro just added. Renaming it removes that name, while Snap is now listed
    // twice.
    m_ui->ChangeAnimaState(3, "Snap");
    EXPECT_TRUE(m_ui->HasAnimationStateWithName("Snap"));
    EXPECT_FALSE(m_ui->HasAnimationStateWithName("Outro"));
    m_ui->StopAnimator();
    m_ui->PlayAnimation("Intro", [&] { ++calls; });
    m_engine->Frames(120);
    EXPECT_EQ(calls, 1) << "a disabled animator plays nothing";
}
