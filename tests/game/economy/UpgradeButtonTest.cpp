/*
 * Checks the shop button that sells upgrade levels: what its labels say, when it can be pressed,
 * and what a press does to the wallet, the level and the store. Each test saves any starting
 * levels first, then creates the managers with simple prices, and then builds the button, so its
 * first display reads settled data. Wallet changes reach the buttons through the bank's
 * MoneyValueChanged event, which is why their state is checked right after a payment without
 * running frames. The last test builds the same wiring from scene data instead of code.
 */
#include "game/economy/UpgradeButton.h"
#include "TestEngine.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/GameManager.h"
#include "platform/core/Object.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace
{

using Type = UpgradeManager::Type;
using ZendriGameplay::SimpleBank;

// Every type costs 100 at level 1, 200 at level 2, 300 at level 3, ...
std::shared_ptr<const UpgradeCost> Linear()
{
    auto curve = std::make_shared<UpgradeCost>();
    curve->startValue = 100;
    curve->startIncrement = 100;
    curve->startLevelExp = 1000;
    curve->expRate = 1.0f;
    return curve;
}

// The managers the buttons read, made as the main scene makes them, with linear prices.
void UseLinearCurves()
{
    SimpleBank::Instance();
    UpgradeManager* upgrades = UpgradeManager::Instance();
    // The three upgrade types share one constant curve, so a price depends on the level alone.
    // This must run before a button is built, or its first label would use other prices.
    upgrades->m_crowdCost = upgrades->m_timeCost = upgrades->m_offlineCost = Linear();
}

// A button of one type with its labels and hint objects.
struct Shop
{
    Shop(TestEngine& engine, Type type, bool withBlocker = true)
    {
        m_root = engine->CreateObject("Upgrade");
        // Kept inactive while the fields are wired, so that the button first refreshes with its
        // type, labels and hint objects set.
        m_root->SetActive(false);
        m_button = m_root->AddComponent<platform::ui::Button>();
        m_upgrade = m_root->AddComponent<UpgradeButton>();
        // The lambda copies the component pointer rather than capturing this Shop, so a click does
        // not depend on the Shop's address.
        m_button->AddListener([upgrade = m_upgrade] { upgrade->OnPressed(); });
        m_level = engine->CreateObject("Level", &m_root->GetTransform())->AddComponent<platform::ui::Text>();
        m_cost = engine->CreateObject("Cost", &m_root->GetTransform())->AddComponent<platform::ui::Text>();
        m_hint = engine->CreateObject("Hint", &m_root->GetTransform());
        m_upgrade->m_type = type;
        m_upgrade->m_button = m_button;
        m_upgrade->m_level = m_level;
        m_upgrade->m_cost = m_cost;
        m_upgrade->m_upgradeFTUE = m_hint;
        // Without a blocker m_blocker stays null, so BlockerShown() must not be called on such a
        // Shop.
        if (withBlocker)
        {
            m_blocker = engine->CreateObject("Blocker", &m_root->GetTransform());
            m_upgrade->m_upgradeFTUEBloker = m_blocker;
        }
        m_root->SetActive(true);
    }
    bool Enabled() const { return m_button->Interactable(); }
    // Reads the object's own flag, which is what the button switches, regardless of whether its
    // parents are active.
    bool HintShown() const { return m_hint->IsActiveSelf(); }
    bool BlockerShown() const { return m_blocker->IsActiveSelf(); }

    // The engine holds these objects; the pointers are plain references to them and must not be
    // used after m_root is destroyed.
    platform::Object* m_root = nullptr;
    platform::ui::Button* m_button = nullptr;
    UpgradeButton* m_upgrade = nullptr;
    platform::ui::Text* m_level = nullptr;
    platform::ui::Text* m_cost = nullptr;
    platform::Object* m_hint = nullptr;
    platform::Object* m_blocker = nullptr;
};

TEST(UpgradeButton, FollowsWhetherTheWalletCanPay)
{
    TestEngine engine;
    UseLinearCurves();
    // One short of the level 1 price of 100, so the checks sit exactly on the boundary.
    SimpleBank::Instance()->AddMoney(99);
    Shop crowd(engine, Type::CROWD);

    EXPECT_EQ(crowd.m_cost->GetText(), "$100");
    EXPECT_EQ(crowd.m_level->GetText(), "LEVEL 1");
    EXPECT_FALSE(crowd.Enabled());
    EXPECT_FALSE(crowd.HintShown());
    EXPECT_FALSE(crowd.BlockerShown());

    // The wallet now equals the price, and that is enough: the button needs at least the price,
    // not more.
    SimpleBank::Instance()->AddMoney(1);
    EXPECT_TRUE(crowd.Enabled());
    EXPECT_TRUE(crowd.HintShown());
    EXPECT_TRUE(crowd.BlockerShown());

    // Spending 1 brings the wallet back to 99, so the button must also follow a falling amount and
    // hide both hints again.
    EXPECT_TRUE(SimpleBank::Instance()->Purchase(1));
    EXPECT_FALSE(crowd.Enabled());
    EXPECT_FALSE(crowd.HintShown());
    EXPECT_FALSE(crowd.BlockerShown());
}

TEST(UpgradeButton, EarningsShowTheRatePerMinute)
{
    TestEngine engine;
    // Levels are saved under fixed keys that differ from the type names: "earnings" for EARNINGS,
    // "car_upgrade" for TIME and "explosion" for CROWD. They are written before UseLinearCurves()
    // creates the manager.
    engine->Store().SetInt("earnings", 3);
    engine->Store().SetInt("car_upgrade", 12);
    UseLinearCurves();
    Shop earnings(engine, Type::EARNINGS);
    Shop time(engine, Type::TIME);

    // Earnings show a rate of 3 per level, so level 3 reads $9, while the other types show the
    // level itself.
    EXPECT_EQ(earnings.m_level->GetText(), "$9 / MIN");
    EXPECT_EQ(earnings.m_cost->GetText(), "$300");
    EXPECT_EQ(time.m_level->GetText(), "LEVEL 12");
    // Prices are written without grouping commas, unlike the amounts in the money counters.
    EXPECT_EQ(time.m_cost->GetText(), "$1200");
}

TEST(UpgradeButton, PressingBuysTheNextLevelAndRecordsThePress)
{
    TestEngine engine;
    engine->Store().SetInt("car_upgrade", 2);
    UseLinearCurves();
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(250);
    Shop time(engine, Type::TIME);
    Shop crowd(engine, Type::CROWD);
    ASSERT_TRUE(time.Enabled());
    ASSERT_TRUE(time.BlockerShown());

    // Level 2 costs 200, so 250 leaves 50. Level 3 then costs 300, which 50 cannot pay, so the
    // same press also disables the button.
    time.m_button->Click();

    EXPECT_EQ(bank->Money(), 50);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::TIME), 3);
    EXPECT_EQ(time.m_cost->GetText(), "$300");
    EXPECT_EQ(time.m_level->GetText(), "LEVEL 3");
    EXPECT_FALSE(time.Enabled());
    EXPECT_FALSE(time.BlockerShown());
    // The key is the type's name followed by "completed", kept separately for each type.
    EXPECT_EQ(engine->Store().GetInt("TIMEcompleted", 0), 1);
    // The other button followed the lower wallet.
    EXPECT_FALSE(crowd.Enabled());
    EXPECT_EQ(engine->Store().GetInt("CROWDcompleted", 0), 0);

    // Once pressed, that type's blocker stays hidden; other types keep theirs.
    bank->AddMoney(10'000);
    // The hint depends on whether the wallet can pay, while the blocker also requires that this
    // type has not been pressed before.
    EXPECT_TRUE(time.HintShown());
    EXPECT_FALSE(time.BlockerShown());
    EXPECT_TRUE(crowd.BlockerShown());
}

TEST(UpgradeButton, AStoredPressKeepsTheBlockerHidden)
{
    TestEngine engine;
    // Stands for a press made in an earlier session, so it has to be in the store before the
    // button is built.
    engine->Store().SetInt("EARNINGScompleted", 1);
    UseLinearCurves();
    SimpleBank::Instance()->AddMoney(1000);
    Shop earnings(engine, Type::EARNINGS);
    Shop withoutBlocker(engine, Type::CROWD, false);

    EXPECT_TRUE(earnings.Enabled());
    EXPECT_TRUE(earnings.HintShown());
    EXPECT_FALSE(earnings.BlockerShown());
    EXPECT_TRUE(withoutBlocker.HintShown());
    // A press must also work with no blocker assigned, buying level 2 for 100.
    withoutBlocker.m_upgrade->OnPressed();
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::CROWD), 2);
}

TEST(UpgradeButton, AFailedPurchaseDisablesTheButtonAndTakesNothing)
{
    TestEngine engine;
    UseLinearCurves();
    SimpleBank::Instance()->AddMoney(60);
    Shop crowd(engine, Type::CROWD);
    // A wallet of 60 would leave the button disabled, so it is switched on by hand to reach the
    // case where the bank refuses the purchase.
    crowd.m_button->SetInteractable(true);

    crowd.m_upgrade->OnPressed();

    EXPECT_EQ(SimpleBank::Instance()->Money(), 60);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::CROWD), 1);
    EXPECT_FALSE(crowd.Enabled());
    // The press is recorded even though the purchase failed: the flag marks a press, not a sale.
    EXPECT_EQ(engine->Store().GetInt("CROWDcompleted", 0), 1);
}

// Two buttons of one type: the second must charge the raised price, not the one it showed before
// the first button's upgrade.
TEST(UpgradeButton, ChargesThePriceOfTheCurrentLevel)
{
    TestEngine engine;
    UseLinearCurves();
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(1000);
    Shop first(engine, Type::TIME);
    Shop second(engine, Type::TIME);

    first.m_upgrade->OnPressed();
    EXPECT_EQ(bank->Money(), 900);
    // The first press costs 100 and raises the shared level to 2, so this one must cost 200,
    // taking 900 to 700. Charging the first price again would leave 800.
    second.m_upgrade->OnPressed();
    EXPECT_EQ(bank->Money(), 700);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::TIME), 3);
    EXPECT_EQ(second.m_cost->GetText(), "$300");
}

// At the largest crowd a purchase would buy nothing, so it is not offered and takes no money.
TEST(UpgradeButton, TheLargestCrowdIsNotForSale)
{
    TestEngine engine;
    // Starts one level below the top, so that a single click makes the last possible purchase.
    // With a top level of 48 that is level 47 at 4,700, leaving 995,300.
    engine->Store().SetInt("explosion", GameManager::MaxCrowdLevel() - 1);
    UseLinearCurves();
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(1'000'000);
    Shop crowd(engine, Type::CROWD);

    crowd.m_button->Click();
    const int64_t afterLastUpgrade = bank->Money();
    EXPECT_EQ(afterLastUpgrade, 1'000'000 - 100 * (GameManager::MaxCrowdLevel() - 1));
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::CROWD), GameManager::MaxCrowdLevel());
    EXPECT_EQ(crowd.m_level->GetText(), "LEVEL 48");
    // With plenty of money left, the button is off because of the level limit and not the price.
    EXPECT_EQ(crowd.m_cost->GetText(), "MAX");
    EXPECT_FALSE(crowd.Enabled());
    EXPECT_FALSE(crowd.HintShown());
    EXPECT_FALSE(crowd.BlockerShown());

    // Calling the handler directly skips the disabled button, so OnPressed itself must refuse to
    // sell at the top level.
    crowd.m_upgrade->OnPressed();
    EXPECT_EQ(bank->Money(), afterLastUpgrade);
    EXPECT_EQ(UpgradeManager::Instance()->GetLevel(Type::CROWD), GameManager::MaxCrowdLevel());
}

TEST(UpgradeButton, StopsListeningWhenDestroyed)
{
    TestEngine engine;
    UseLinearCurves();
    SimpleBank* bank = SimpleBank::Instance();
    // Taken after the managers exist, so that the difference of one belongs to the button.
    const size_t before = SimpleBank::MoneyValueChanged.Count();
    Shop crowd(engine, Type::CROWD);
    EXPECT_EQ(SimpleBank::MoneyValueChanged.Count(), before + 1);
    engine->DestroyImmediate(crowd.m_root);
    EXPECT_EQ(SimpleBank::MoneyValueChanged.Count(), before);
    // Sends the event after the button is destroyed; a remaining listener would act on a destroyed
    // component.
    bank->AddMoney(500);
    EXPECT_EQ(bank->Money(), 500);
}

// Screen data wires the fields by path and the button's press to OnPressed.
TEST(UpgradeButton, LoadsFromSceneData)
{
    // Declared before the engine so that the folder is removed only after the engine has been
    // destroyed.
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "scenes");
    std::ofstream(dir.m_path / "scenes" / "Shop.json") << R"({"objects": [
        {"name": "Earnings", "components": [
            {"type": "Button", "m_onClick": [{"target": "Earnings", "component": "UpgradeButton",
                                              "operation": "OnPressed"}]},
            {"type": "UpgradeButton", "m_type": "EARNINGS", "m_button": "Earnings",
             "m_level": "Earnings/Level", "m_cost": "Earnings/Cost", "m_upgradeFTUE": "Earnings/Hint",
             "m_upgradeFTUEBloker": "Earnings/Blocker"}],
         "children": [
            {"name": "Level", "components": [{"type": "Text"}]},
            {"name": "Cost", "components": [{"type": "Text"}]},
            {"name": "Hint"},
            {"name": "Blocker"}]}
    ]})";
    TestEngine engine(dir.m_path);
    UseLinearCurves();
    // Enough for one upgrade at 100 but not for the next at 200, so the single click below leaves
    // 50.
    SimpleBank::Instance()->AddMoney(150);
    engine->LoadScene("Shop", platform::LoadMode::SINGLE);
    engine.Frames(1);
    auto* upgrade = engine->FindFirstComponent<UpgradeButton>();
    ASSERT_NE(upgrade, nullptr);

    EXPECT_EQ(upgrade->m_level->GetText(), "$3 / MIN");
    ASSERT_TRUE(upgrade->m_button && upgrade->m_button->Interactable());
    // Goes through the m_onClick entry in the scene data, so it fails if the target, component or
    // operation name does not resolve.
    upgrade->m_button->Click();
    EXPECT_EQ(SimpleBank::Instance()->Money(), 50);
    EXPECT_EQ(upgrade->m_level->GetText(), "$6 / MIN");
    EXPECT_FALSE(upgrade->m_upgradeFTUEBloker->IsActiveSelf());
}

} // namespace
