/*
 * Runs the older game loop beside the main scene's camera rig. The first test builds a controller
 * and a screen by hand, then follows the countdown text and the camera offset that the slider
 * scales. The second clicks a restart button whose target scene cannot be loaded and checks that
 * the main scene stays active.
 */
#include "game/flow/PrototypeController.h"
#include "TestEngine.h"
#include "game/crowd/CameraController.h"
#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

// The older loop, placed beside the main scene's camera rig.
TEST(PrototypeController, CountsDownWholeSecondsAndScalesTheCameraOffsetBySlider)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(2);
    CameraController* camera = CameraController::Existing();
    ASSERT_NE(camera, nullptr);
    glm::vec3 offset = camera->CameraOffset();
    // A zero offset would stay the same under any scaling, and the slider checks would pass
    // without testing anything.
    ASSERT_NE(offset, glm::vec3(0.0f));

    platform::Object* rig = e->CreateObject("Prototype");
    // Kept inactive while the fields are filled in, so that the components come alive with their
    // time limit, text and slider already set.
    rig->SetActive(false);
    auto* controller = rig->AddComponent<GameController>();
    // A fraction above one half tells cutting off from rounding: after two frames about 2.67
    // seconds are left, which must show as 2 and not 3.
    controller->m_levelTimeLimit = 2.7f;
    auto* screen = rig->AddComponent<OldGameScreen>();
    auto* text = e->CreateObject("Timer", &rig->GetTransform())->AddComponent<platform::ui::Text>();
    auto* slider = e->CreateObject("Slider", &rig->GetTransform())->AddComponent<platform::ui::Slider>();
    slider->SetValueWithoutNotify(0.5f);
    screen->m_timerText = text;
    screen->m_cameraSlider = slider;
    rig->SetActive(true);
    e.Frames(2);
    EXPECT_EQ(GameController::Existing(), controller);
    EXPECT_EQ(text->GetText(), "2");
    EXPECT_EQ(camera->CameraOffset(), offset) << "half way keeps the remembered offset";
    slider->SetValueWithoutNotify(1.0f);
    // The slider was set without notifying, so the screen's handler is called by hand. The value
    // 1.0 doubles the offset, where 0.5 kept it.
    screen->CameraSliderMoved();
    EXPECT_EQ(camera->CameraOffset(), offset * 2.0f);
    // Three seconds at 60 frames a second, longer than the 2.7 second limit, so the time left must
    // stop at zero and not go negative.
    e.Frames(180);
    EXPECT_EQ(controller->TimeLeft(), 0.0f);
    EXPECT_EQ(text->GetText(), "0");
}

// The panel's restart asks for a level-select scene that this game does not ship: it is logged and
// the game plays on in the scene it has.
TEST(PrototypeController, RestartWithoutItsSceneLeavesTheGameRunning)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(2);
    ASSERT_FALSE(e->CanLoadScene("levelselect"));
    platform::Object* rig = e->CreateObject("Prototype");
    rig->AddComponent<GameController>();
    auto* screen = rig->AddComponent<OldGameScreen>();
    auto* restart = e->CreateObject("Restart", &rig->GetTransform())->AddComponent<platform::ui::Button>();
    restart->AddListener([screen] { screen->Restart(); });
    e.Frames(1);
    EXPECT_NO_THROW(restart->Click());
    EXPECT_NO_THROW(e.Frames(5));
    ASSERT_NE(e->ActiveScene(), nullptr);
    EXPECT_EQ(e->ActiveScene()->Name(), "Main");
    EXPECT_NE(e->FindObject("Prototype"), nullptr);
}
