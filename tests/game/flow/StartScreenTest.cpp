#include "FlowFixture.h"
#include "game/economy/UpgradeManager.h"
#include "platform/ui/Text.h"

namespace
{
class StartScreenShop : public FlowFixture
{
protected:
    std::string TextOf(const char* path)
    {
        auto* text = ScreenPart(path).GetComponent<platform::ui::Text>();
        return text ? text->GetText() : std::string("<no text>");
    }
    bool Shown(const char* path) { return ScreenPart(path).IsActiveInHierarchy(); }
    platform::ui::Rect BoundsOf(const char* path)
    {
        return ScreenPart(path).GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds();
    }
    bool Enabled(const char* button)
    {
        return ScreenPart(button).GetComponent<platform::ui::Button>()->IsInteractable();
    }
};
} // namespace

// The shipped start screen: the counter follows the wallet, the buttons follow what it can pay, a tap
// buys, and the first affordable crowd upgrade holds play back until it has been pressed: the lock
// points at the crowd button and no other control takes a tap.
TEST_F(StartScreenShop, ButtonsFollowTheWalletBuyOnTapAndTheFirstCrowdUpgradeHoldsPlay)
{
    KeyValueStoreExtension::SetLong(Store(), ZendriGameplay::SimpleBank::PREFS_BANK, 250);
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 1);
    Store().SetInt(GameManager::KEY_FTUE, 1);
    Boot();
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(TextOf("MoneyPanel/MoneyText"), "$250");
    EXPECT_EQ(TextOf("Upgrades/TimeUpgrade/Price/Cost"), "$200");
    EXPECT_EQ(TextOf("Upgrades/TimeUpgrade/Level"), "LEVEL 1");
    EXPECT_EQ(TextOf("Upgrades/EarningsUpgrade/Level"), "$3 / MIN");
    EXPECT_TRUE(Enabled("Upgrades/TimeUpgrade"));
    EXPECT_TRUE(Shown("Upgrades/TimeUpgrade/Hint"));
    EXPECT_FALSE(Enabled("CrowdUpgrade"));
    EXPECT_FALSE(Shown("CrowdUpgrade/Hint"));
    EXPECT_FALSE(Shown("UpgradeBlocker"));

    TapOn(ScreenPart("Upgrades/TimeUpgrade"));
    EXPECT_EQ(Bank(), 50);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::TIME), 2);
    EXPECT_EQ(TextOf("Upgrades/TimeUpgrade/Level"), "LEVEL 2");
    EXPECT_FALSE(Enabled("Upgrades/TimeUpgrade"));
    // The counter counts down to the new amount rather than jumping.
    EXPECT_NE(TextOf("MoneyPanel/MoneyText"), "$50");
    ASSERT_TRUE(m_engine->RunUntil([&] { return TextOf("MoneyPanel/MoneyText") == "$50"; }, 300));

    ZendriGameplay::SimpleBank::Instance()->AddMoney(1000);
    ASSERT_TRUE(m_engine->RunUntil([&] { return TextOf("MoneyPanel/MoneyText") == "$1,050"; }, 300));
    EXPECT_TRUE(Shown("UpgradeBlocker"));
    // The lock says what to press and points at it: the pointer stands over the crowd button.
    EXPECT_NE(TextOf("UpgradeBlocker/Hint").find("CROWD"), std::string::npos)
        << TextOf("UpgradeBlocker/Hint");
    const platform::ui::Rect pointer = BoundsOf("UpgradeBlocker/Pointer"), crowd = BoundsOf("CrowdUpgrade");
    EXPECT_GT(pointer.m_min.y, crowd.m_max.y);
    EXPECT_NEAR(pointer.Center().x, crowd.Center().x, crowd.Size().x * 0.25f);
    // The blocker takes every other tap: start, and the other upgrades the wallet could pay for.
    for (const char* other : {"StartControl", "Upgrades/TimeUpgrade", "Upgrades/EarningsUpgrade"})
    {
        TapOn(ScreenPart(other));
        EXPECT_EQ(Bank(), 1050) << other;
    }
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::TIME), 2);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::EARNINGS), 1);
    EXPECT_TRUE(Shown("UpgradeBlocker"));

    TapOn(ScreenPart("CrowdUpgrade"));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::CROWD), 2);
    EXPECT_FALSE(Shown("UpgradeBlocker"));
    EXPECT_EQ(Store().GetInt("CROWDcompleted", 0), 1);
    TapOn(ScreenPart("StartControl"));
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);
}

namespace
{
class StorageNotice : public StartScreenShop, public ::testing::WithParamInterface<bool>
{
};
} // namespace

// A save only in memory is owned up to on the run's first start screen, not on later ones, and the
// line takes no tap from the screen; a save in a file says nothing.
TEST_P(StorageNotice, ShowsOnceARunOnlyWhenTheSaveIsInMemory)
{
    const bool inMemory = GetParam();
    TempDir folder;
    if (!inMemory)
        Engine().SetStore(platform::KeyValueStore::OpenFile(folder.m_path / "save.db"));
    Boot();
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(Shown("StorageNotice"), inMemory);
    if (inMemory)
        EXPECT_NE(TextOf("StorageNotice/Label").find("will not be kept"), std::string::npos);
    TapOn(ScreenPart("StorageNotice"));
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);

    GameScreenManager::ReplaceScreen(GameScreenManager::ScreenID::START_SCREEN, false);
    m_engine->Frames(2);
    ASSERT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_FALSE(Shown("StorageNotice"));
    m_engine.reset(); // before its folder goes
}
INSTANTIATE_TEST_SUITE_P(Saves, StorageNotice, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "InMemory" : "InAFile"; });
