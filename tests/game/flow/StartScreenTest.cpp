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
    bool Enabled(const char* button)
    {
        return ScreenPart(button).GetComponent<platform::ui::Button>()->IsInteractable();
    }
};
} // namespace

// The shipped start screen: the counter follows the wallet, the buttons follow what it can pay, a tap
// buys, and the first affordable crowd upgrade holds play back until it has been pressed.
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
    EXPECT_FALSE(Enabled("Upgrades/CrowdUpgrade"));
    EXPECT_FALSE(Shown("Upgrades/CrowdUpgrade/Hint"));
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
    EXPECT_TRUE(Shown("UpgradeBlocker"));
    TapOn(ScreenPart("StartControl")); // the blocker takes the tap
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);

    TapOn(ScreenPart("Upgrades/CrowdUpgrade"));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(UpgradeManager::Type::CROWD), 2);
    EXPECT_FALSE(Shown("UpgradeBlocker"));
    EXPECT_EQ(Store().GetInt("CROWDcompleted", 0), 1);
    TapOn(ScreenPart("StartControl"));
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::GAMEPLAY_SCREEN);
}
