#include "TestEngine.h"
#include "game/flow/GameManager.h"
#include "game/shop/UnitHUD.h"
#include "platform/ui/Canvas.h"

#include <gtest/gtest.h>

// A delivery's money pop-up comes from the main scene's template, under the registered root, set up
// with its target and its "$" text.
TEST(MoneyPopUp, ShowsTheAmountOverItsTargetUnderTheRegisteredRoot)
{
    TestEngine e;
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    e.Frames(3);
    GameManager* manager = GameManager::Instance();
    ASSERT_NE(manager, nullptr);
    auto* canvas = e->FindFirstComponent<platform::ui::Canvas>();
    ASSERT_NE(canvas, nullptr);
    platform::Object* root = e->CreateObject("PopUps", &canvas->GetTransform());
    manager->RegisterUnitHUDsRoot(&root->GetTransform());
    platform::Object* item = e->CreateObject("Item");

    manager->ShowMoneyUnitHUD(&item->GetTransform(), 250);
    ASSERT_EQ(root->GetTransform().ChildCount(), 1u);
    UnitHUD* hud = root->GetTransform().Child(0)->GetObject().GetComponent<UnitHUD>();
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->GetName(), "$250");
    EXPECT_EQ(hud->m_target.Get(), &item->GetTransform());
    // It removes itself at the end of its animation.
    EXPECT_TRUE(e.RunUntil([&] { return root->GetTransform().ChildCount() == 0; }, 600));
}
