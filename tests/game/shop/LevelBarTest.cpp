#include "game/shop/LevelBar.h"
#include "TestEngine.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/economy/ResourcesManager.h"
#include "game/events/GameplayEvents.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameScreen.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/UnitHUD.h"
#include "platform/camera/Camera.h"
#include "platform/data/DataLoader.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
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

    void Launch(int64_t levelValue, int level = 0, bool tutorial = false)
    {
        if (!tutorial)
            e->Store().SetInt("FTUE", 1);
        e->Store().SetInt("CurrentLevel", level);
        e->LoadScene("Main", platform::LoadMode::SINGLE);
        e.Frames(3);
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
    EXPECT_FALSE(GameManager::Instance()->LevelComplete());
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), 0);
    EXPECT_NE(e->Store().GetInt("LevelCompleted"), 1);

    Deliver(1);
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
    for (int i = 0; i < 60 && m_bar->m_followValue != 600; ++i)
    {
        e.Frames(1);
        shown.push_back(m_bar->m_followValue);
    }
    ASSERT_GE(shown.size(), 4u);
    EXPECT_EQ(shown[0], 150);
    EXPECT_EQ(shown[1], 262);
    EXPECT_EQ(shown[2], 346);
    EXPECT_EQ(shown.back(), 600);
    EXPECT_EQ(shown[shown.size() - 1] - shown[shown.size() - 2], 1);
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    // Going down eases too (the bank can be cleared between plays).
    m_bar->SetValue(0, true);
    e.Frames(1);
    EXPECT_EQ(m_bar->m_followValue, 450);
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
    const glm::vec2 canvasCentre =
        popup->GetComponent<platform::ui::RectTransform>()->GetCanvas()->Size() * 0.5f;
    const glm::vec2 centre =
        popup->GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds().Center();
    EXPECT_NEAR(centre.x, canvasCentre.x, 1.0f);
    EXPECT_NEAR(centre.y, canvasCentre.y, 1.0f);

    target->GetTransform().SetPosition(eye.Position() - eye.Forward() * 10.0f);
    e.Frames(1);
    EXPECT_EQ(glm::vec2(popup->GetTransform().LocalPosition()), hud->m_offscreenPos);
    target->GetTransform().SetPosition(eye.Position() + eye.Forward() * 10.0f);
    e.Frames(1);
    EXPECT_NEAR(popup->GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds().Center().y,
                canvasCentre.y, 1.0f);

    // The pop-up's own animation fades it out and removes it.
    platform::Ref<platform::Object> alive(popup);
    EXPECT_TRUE(e.RunUntil([&] { return alive.Get() == nullptr; }, 120));
}

namespace
{
void SeedProgress(TestEngine& e, int64_t value)
{
    ZendriGameplay::KeyValueStoreExtension::SetLong(
        e->Store(), ResourcesManager::PREFS_RESOURCE + std::string(GameManager::RESOURCE_SHOP_PROGRESS),
        value);
}
} // namespace

// Progress an earlier trip left is drawn as kept, in its own shade, and told with what is still to go
// until play has run a few seconds; a first trip has neither.
TEST_F(LevelBarRun, ARetryShowsTheKeptPartInItsOwnShadeAndWhatIsStillToGo)
{
    SeedProgress(e, 150);
    Launch(1000); // target 600
    platform::Object* note = m_bar->m_keptNote.Get();
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->IsActiveSelf());
    EXPECT_EQ(m_bar->m_keptText.Get()->GetText(), "$150 KEPT FROM YOUR LAST TRIP");
    EXPECT_EQ(m_bar->m_toGoText.Get()->GetText(), "$450 TO GO");
    EXPECT_FLOAT_EQ(m_bar->m_keptImg.Get()->FillAmount(), 0.25f);
    EXPECT_FLOAT_EQ(Fill(), 0.25f);
    EXPECT_FALSE(m_bar->m_deliveryCount->IsActiveSelf()) << "past the tutorial there is no count";

    // The start control's GO starts play; the note goes a few seconds later.
    ASSERT_TRUE(e.RunUntil([] { return GameManager::Instance()->GameIsPlaying(); }, 600));
    EXPECT_TRUE(note->IsActiveSelf());
    Deliver(150);
    e.Frames(60);
    EXPECT_FLOAT_EQ(Fill(), 0.5f) << "the bar still shows the whole progress against the target";
    EXPECT_FLOAT_EQ(m_bar->m_keptImg.Get()->FillAmount(), 0.25f) << "the kept part stays as it was";
    e.Frames(static_cast<int>(m_bar->m_keptNoteSeconds * 60.0f) - 70);
    EXPECT_TRUE(note->IsActiveSelf());
    e.Frames(20);
    EXPECT_FALSE(note->IsActiveSelf());

    ResourcesManager::Instance()->OverrideValue(GameManager::RESOURCE_SHOP_PROGRESS, 0);
    GameplayEvents::SendLeveloadedEvent(); // a first trip at the next level
    EXPECT_FALSE(note->IsActiveSelf());
    EXPECT_FLOAT_EQ(m_bar->m_keptImg.Get()->FillAmount(), 0.0f);
}

// The tutorial counts its landings toward the one that ends it; its bar keeps to the value against
// the target while it plays and rises to the top at the good-job moment.
TEST_F(LevelBarRun, TheTutorialCountsItsDeliveriesAndFillsItsBarAtItsEnd)
{
    Launch(1000, 0, true);           // target 600
    e->GetTime().SetTimeScale(1.0f); // as after the pop-up's tap
    platform::Object* count = m_bar->m_deliveryCount.Get();
    ASSERT_NE(count, nullptr);
    EXPECT_TRUE(count->IsActiveInHierarchy());
    const platform::ui::Text* countText = m_bar->m_deliveryCountText.Get();
    EXPECT_EQ(countText->GetText(), "0 / 15");
    auto* zone = GameManager::Instance()->GetDeliveryZone();
    ASSERT_NE(zone, nullptr);
    platform::Object* item = e->CreateObject("Item");
    for (int i = 1; i <= DeliveryZone::REQUIRED_FTUE_DELIVERIES; ++i)
    {
        Deliver(20);
        GameplayEvents::SendDeliveryLandedEvent(*item, 20);
        zone->PulseBin(20); // the zone ends the tutorial on the fifteenth
        e.Frames(30);
        EXPECT_EQ(countText->GetText(), std::to_string(i) + " / 15");
        if (i < DeliveryZone::REQUIRED_FTUE_DELIVERIES)
            EXPECT_FLOAT_EQ(Fill(), 20.0f * static_cast<float>(i) / 600.0f) << i << " delivered";
    }
    e.Frames(static_cast<int>(m_bar->m_fillToTopSeconds * 60.0f) + 2);
    EXPECT_FLOAT_EQ(Fill(), 1.0f) << "the good-job moment fills the bar";
}
