/*
 * Loads the main scene with a level of chosen value and checks the progress bar of the in-game
 * screen: its target, its easing, its title and the moment the level counts as complete. Launch
 * has to run first in each test, since it finds the screen and the bar that the other helpers use.
 * Deliver credits the shop progress resource; completion is decided at once, while the bar catches
 * up over the following frames. The last test uses the same scene and screen for a pop-up that
 * tracks an object in the world.
 */
#include "game/shop/LevelBar.h"
#include "TestEngine.h"
#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/UnitHUD.h"
#include "platform/camera/Camera.h"
#include "platform/data/DataLoader.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

using ZendriGameplay::ResourcesManager;

namespace
{
// The main scene with a level worth levelValue, and the in-game screen in front of it.
struct LevelBarRun : ::testing::Test
{
    TestEngine e;
    GameScreen* m_screen = nullptr;
    LevelBar* m_bar = nullptr;

    void Launch(int64_t levelValue, int level = 0)
    {
        // The store is filled before the scene loads, so that the scene starts with the saved
        // level already in place.
        e->Store().SetInt("FTUE", 1);
        e->Store().SetInt("CurrentLevel", level);
        e->LoadScene("Main", platform::LoadMode::SINGLE);
        e.Frames(3);
        // Sends only the difference to what the scene's own goods already total: with 700 there
        // and 1000 wanted, it sends 300. The difference is negative when the scene is worth more
        // than asked.
        GameplayEvents::SendPickupableValueEvent(
            static_cast<int>(levelValue - GameManager::Instance()->LevelTotalValue()));
        m_screen = dynamic_cast<GameScreen*>(
            GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::GAMEPLAY_SCREEN, false));
        ASSERT_NE(m_screen, nullptr);
        m_bar = m_screen->GetObject().GetComponentInChildren<LevelBar>();
        ASSERT_NE(m_bar, nullptr);
        e.Frames(1);
    }
    float Fill() { return m_bar->m_progressImg.Get()->FillAmount(); }
    void Deliver(int64_t value)
    {
        ResourcesManager::Instance()->Add(GameManager::RESOURCE_SHOP_PROGRESS, value);
    }
};
} // namespace

TEST_F(LevelBarRun, ReachingTheTargetFillsTheBarButOnlyPassingItCompletesTheLevel)
{
    Launch(834); // 60 percent of 834 is 500 (500.4 truncated)
    ASSERT_EQ(m_bar->m_target, 500);
    Deliver(500);
    e.Frames(60);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    // Being exactly on the target is not enough; the comparison is strict, and 501 is the first
    // value that completes.
    EXPECT_FALSE(GameManager::Instance()->LevelComplete());
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 0);
    EXPECT_NE(e->Store().GetInt("LevelCompleted"), 1);

    Deliver(1);
    // No frame runs between the delivery and this check, so completion does not wait for the bar
    // to ease.
    EXPECT_TRUE(GameManager::Instance()->LevelComplete());
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 1);
    EXPECT_EQ(e->Store().GetInt("LevelCompleted"), 1);
    // Once per play: later deliveries do not advance the level again.
    Deliver(100);
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 1);
}

TEST_F(LevelBarRun, TheBarEasesAQuarterOfTheGapPerFrameAndEndsInStepsOfOne)
{
    Launch(1000); // target 600
    Deliver(600);
    std::vector<int64_t> shown;
    // The bound of 60 frames ends the loop even if the bar should stall short of 600.
    for (int i = 0; i < 60 && m_bar->m_followValue != 600; ++i)
    {
        e.Frames(1);
        shown.push_back(m_bar->m_followValue);
    }
    ASSERT_GE(shown.size(), 4u);
    // A quarter of 600 is 150. The gap is then 450, whose quarter truncates to 112, giving 262; a
    // quarter of the remaining 338 truncates to 84, giving 346.
    EXPECT_EQ(shown[0], 150);
    EXPECT_EQ(shown[1], 262);
    EXPECT_EQ(shown[2], 346);
    EXPECT_EQ(shown.back(), 600);
    // A quarter of a gap below 4 truncates to zero, so the bar needs a smallest step of one to
    // arrive at all.
    EXPECT_EQ(shown[shown.size() - 1] - shown[shown.size() - 2], 1);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    // Going down eases too (the bank can be cleared between plays).
    m_bar->SetValue(0, true);
    e.Frames(1);
    // The gap is now -600, and a quarter of it takes the bar from 600 to 450.
    EXPECT_EQ(m_bar->m_followValue, 450);
    // With false the value is taken over at once, without any frame.
    m_bar->SetValue(100, false);
    EXPECT_EQ(m_bar->m_followValue, 100);
}

TEST_F(LevelBarRun, TheTitleCountsLevelsFromOne)
{
    Launch(1000, 2);
    EXPECT_EQ(m_bar->m_leveltText.Get()->GetText(), "Level 3");
    // A reload reconfigures the bar from the store.
    ZendriGameplay::GameProgressManager::Instance()->SetLevel(4);
    GameplayEvents::SendLeveloadedEvent();
    EXPECT_EQ(m_bar->m_leveltText.Get()->GetText(), "Level 5");
}

// An empty level has nothing to fill its bar with: it stays empty whatever is delivered.
TEST_F(LevelBarRun, ALevelWithoutTargetKeepsItsBarEmpty)
{
    Launch(0);
    EXPECT_EQ(m_bar->m_target, 0);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
    Deliver(5);
    e.Frames(10);
    // The followed value still reaches 5, so the empty bar comes from the zero target and not from
    // a lost delivery.
    EXPECT_EQ(m_bar->m_followValue, 5);
    EXPECT_FLOAT_EQ(Fill(), 0.0f);
}

TEST_F(LevelBarRun, UnitHUDFollowsItsTargetGoesOffscreenBehindTheCameraAndRemovesItself)
{
    Launch(1000);
    platform::camera::Camera* camera = platform::camera::Camera::Main();
    ASSERT_NE(camera, nullptr);
    platform::Transform& eye = camera->GetTransform();
    platform::Object* target = e->CreateObject("MoneyAnchor");
    target->GetTransform().SetPosition(eye.Position() + eye.Forward() * 10.0f);

    auto popupTemplate = e->Data().LoadTemplate("UI/MoneyPopUp");
    platform::Object* popup = e->Instantiate(*popupTemplate, m_screen->m_unitHUDsRoot.Get());
    UnitHUD* hud = popup->GetComponent<UnitHUD>();
    ASSERT_NE(hud, nullptr);
    hud->Init(&target->GetTransform(), "$25", true);
    EXPECT_EQ(hud->GetName(), "$25");
    EXPECT_EQ(hud->m_nameText.Get()->GetText(), "$25");
    e.Frames(1);
    // Straight ahead of the camera: the centre of the canvas.
    EXPECT_NEAR(popup->GetTransform().LocalPosition().x, 0.0f, 1.0f);
    EXPECT_NEAR(popup->GetTransform().LocalPosition().y, 0.0f, 1.0f);

    target->GetTransform().SetPosition(eye.Position() - eye.Forward() * 10.0f);
    e.Frames(1);
    // A point behind the camera has no meaningful place on the canvas, so the pop-up is parked at
    // a fixed position until its target is in front again.
    EXPECT_EQ(glm::vec2(popup->GetTransform().LocalPosition()), hud->m_offscreenPos);
    target->GetTransform().SetPosition(eye.Position() + eye.Forward() * 10.0f);
    e.Frames(1);
    EXPECT_NEAR(popup->GetTransform().LocalPosition().y, 0.0f, 1.0f);

    // The pop-up's own animation fades it out and removes it.
    platform::Ref<platform::Object> alive(popup);
    // The reference turns null when the object is destroyed, which a raw pointer cannot show.
    // Neither popup nor hud may be used after this.
    EXPECT_TRUE(e.RunUntil([&] { return alive.Get() == nullptr; }, 120));
}
