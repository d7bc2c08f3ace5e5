/*
 * Puts four widgets, one at a time, into an engine that has no managers and checks after five
 * frames that no manager component has appeared and that the number of scenes is unchanged. Each
 * row of the table gets its own engine, so a manager made by one widget could not be blamed on the
 * next.
 */
#include "TestEngine.h"
#include "game/economy/CoinWidget.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeButton.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "game/shop/LevelBar.h"
#include "platform/core/Scene.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <functional>
#include <gtest/gtest.h>

// A widget reads the managers it shows: without them it shows nothing and makes none, so a read
// never brings a game manager, and with it a level load, into a scene that has none.
TEST(ManagerAccess, WidgetsWithoutTheirManagersMakeNoneAndLoadNoLevel)
{
    const struct
    {
        const char* m_widget;
        std::function<void(platform::Object&)> m_add;
    } widgets[] = {
        {"coin counter", [](platform::Object& o) { o.AddComponent<ZendriGameplay::CoinWidget>(); }},
        {"resource counter", [](platform::Object& o) { o.AddComponent<ZendriGameplay::ResourcesWidget>(); }},
        {"level bar", [](platform::Object& o) { o.AddComponent<LevelBar>(); }},
        {"upgrade button", [](platform::Object& o) { o.AddComponent<UpgradeButton>(); }},
    };
    for (const auto& w : widgets)
    {
        SCOPED_TRACE(w.m_widget);
        TestEngine e;
        platform::Object* widget = e->CreateObject("Widget");
        // Counted after CreateObject, so that a scene which holds objects made in code is already
        // in the number.
        const size_t scenes = e->Scenes().size();
        widget->AddComponent<platform::ui::Text>();
        widget->AddComponent<platform::ui::Button>();
        w.m_add(*widget);
        e.Frames(5);
        // Searches for components instead of asking for Instance(), since the question itself
        // might then create what the test rules out.
        EXPECT_EQ(e->FindFirstComponent<GameManager>(), nullptr);
        EXPECT_EQ(e->FindFirstComponent<ZendriGameplay::ScenarioManager>(), nullptr);
        EXPECT_EQ(e->FindFirstComponent<ZendriGameplay::SimpleBank>(), nullptr);
        EXPECT_EQ(e->FindFirstComponent<ZendriGameplay::ResourcesManager>(), nullptr);
        EXPECT_EQ(e->FindFirstComponent<UpgradeManager>(), nullptr);
        EXPECT_EQ(e->Scenes().size(), scenes) << "no level was loaded";
    }
}
