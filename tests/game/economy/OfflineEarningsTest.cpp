#include "TestEngine.h"
#include "game/economy/SimpleBank.h"
#include "game/economy/UpgradeManager.h"
#include "game/economy/WhileYouWereAwayPopUp.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/SdkStartup.h"
#include "sdk/TimeUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

namespace
{

using Type = UpgradeManager::Type;
using ZendriCore::TimeUtils;
using ZendriGameplay::SimpleBank;

constexpr const char* STAMP = "offearn_timestamp";

// The game's data with the SDK's canvas in place, so the real pop-up template is shown.
struct OfflineEarnings : ::testing::Test
{
    TestEngine m_engine;
    platform::Object* m_canvas = nullptr;

    void SetUp() override
    {
        m_canvas = m_engine->CreateObject("Canvas");
        platform::Object* sdk = m_engine->CreateObject("Sdk");
        sdk->SetActive(false);
        sdk->AddComponent<ZendriCore::SdkStartup>()->m_canvas = m_canvas;
        sdk->SetActive(true);
    }

    // The stored level, loaded by the manager that hears the app's notices.
    void SetEarningsLevel(int level)
    {
        m_engine->Store().SetInt("earnings", level);
        ASSERT_EQ(UpgradeManager::Instance()->GetLevel(Type::EARNINGS), level);
    }
    WhileYouWereAwayPopUp* PopUp() { return m_engine->FindFirstComponent<WhileYouWereAwayPopUp>(); }

    // Comes back from the background `away` seconds after the stamp. The epoch clock cannot be set,
    // so the stamp is written relative to it, again if a second ticked over meanwhile.
    WhileYouWereAwayPopUp* ResumeAfter(int64_t away)
    {
        for (;;)
        {
            const int64_t now = TimeUtils::GetEpochTimeSeconds();
            m_engine->Store().SetInt(STAMP, static_cast<int32_t>(now - away));
            m_engine->SendAppPause(false);
            WhileYouWereAwayPopUp* popUp = PopUp();
            if (TimeUtils::GetEpochTimeSeconds() == now)
                return popUp;
            if (popUp)
                m_engine->DestroyImmediate(&popUp->GetObject());
        }
    }
    std::string AmountShown(WhileYouWereAwayPopUp* popUp)
    {
        return popUp->m_amountUI ? popUp->m_amountUI->GetText() : std::string("<no label>");
    }
};

TEST_F(OfflineEarnings, PaysThreePerWholeMinutePerLevelForUpToTwoHours)
{
    struct Case
    {
        int m_level;
        int64_t m_away;
        std::optional<std::string> m_shown; // absent: no pop-up
    };
    const Case cases[] = {
        {1, 3 * 3600, std::nullopt},
        {2, 60, std::nullopt},
        {2, 61, "$6"},
        {2, 119, "$6"},
        {2, 120, "$12"},
        {2, 7200, "$720"},
        {2, 7261, "$720"},
        {2, -3600, std::nullopt}, // the clock was set back
        {4, 5 * 3600, "$1,440"},
    };
    UpgradeManager* upgrades = UpgradeManager::Instance();
    for (const Case& c : cases)
    {
        while (upgrades->GetLevel(Type::EARNINGS) < c.m_level)
            upgrades->Upgrade(Type::EARNINGS);
        WhileYouWereAwayPopUp* popUp = ResumeAfter(c.m_away);
        EXPECT_EQ(popUp != nullptr, c.m_shown.has_value()) << "level " << c.m_level << ", away " << c.m_away;
        if (popUp && c.m_shown)
        {
            EXPECT_EQ(AmountShown(popUp), *c.m_shown) << "level " << c.m_level << ", away " << c.m_away;
            EXPECT_EQ(popUp->GetTransform().Parent(), &m_canvas->GetTransform());
        }
        if (popUp)
            m_engine->DestroyImmediate(&popUp->GetObject());
    }
}

TEST_F(OfflineEarnings, WithoutAStampNothingIsOffered)
{
    SetEarningsLevel(5);
    m_engine->SendAppPause(false);
    EXPECT_EQ(PopUp(), nullptr);
}

TEST_F(OfflineEarnings, PauseAndQuitWriteTheStamp)
{
    UpgradeManager::Instance();
    m_engine->Store().SetInt(STAMP, 12345);
    const int64_t before = TimeUtils::GetEpochTimeSeconds();
    m_engine->SendAppPause(true);
    EXPECT_GE(m_engine->Store().GetInt(STAMP, 0), static_cast<int32_t>(before));
    EXPECT_LE(m_engine->Store().GetInt(STAMP, 0), static_cast<int32_t>(TimeUtils::GetEpochTimeSeconds()));

    m_engine->Store().SetInt(STAMP, 12345);
    m_engine->SendAppQuit();
    EXPECT_GE(m_engine->Store().GetInt(STAMP, 0), static_cast<int32_t>(before));
    EXPECT_EQ(PopUp(), nullptr);
}

TEST_F(OfflineEarnings, CollectPaysTheShownAmountOnceAndCloses)
{
    SetEarningsLevel(2);
    SimpleBank* bank = SimpleBank::Instance();
    bank->AddMoney(1000);
    WhileYouWereAwayPopUp* popUp = ResumeAfter(10 * 60 + 30);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(AmountShown(popUp), "$60");
    const int stamp = m_engine->Store().GetInt(STAMP, 0);

    // A level bought while the pop-up is open does not change what it pays.
    UpgradeManager::Instance()->Upgrade(Type::EARNINGS);
    m_engine.Frames(40); // the intro has played

    platform::Ref<platform::Object> object(&popUp->GetObject());
    auto* collect =
        object->GetTransform().Find("Panel/Collect")->GetObject().GetComponent<platform::ui::Button>();
    ASSERT_NE(collect, nullptr);
    collect->Click();
    collect->Click(); // during the outro
    EXPECT_EQ(bank->Money(), 1060);

    // The outro plays before the pop-up goes.
    EXPECT_TRUE(object && !object->IsDestroyRequested());
    EXPECT_TRUE(m_engine.RunUntil([&] { return !object; }, 120));
    EXPECT_EQ(bank->Money(), 1060);
    EXPECT_EQ(m_engine->Store().GetInt(STAMP, 0), stamp);
}

TEST_F(OfflineEarnings, ClosingAnyOtherWayPaysNothing)
{
    SetEarningsLevel(3);
    SimpleBank* bank = SimpleBank::Instance();
    WhileYouWereAwayPopUp* popUp = ResumeAfter(3600);
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(AmountShown(popUp), "$540");
    platform::Ref<platform::Object> object(&popUp->GetObject());

    popUp->Close();
    EXPECT_TRUE(m_engine.RunUntil([&] { return !object; }, 120));
    EXPECT_EQ(bank->Money(), 0);
}

} // namespace

// A fresh start of the game counts as a return: the time since the last quit is offered once, on
// the SDK's canvas of the main scene.
TEST(OfflineEarningsAtStart, TheMainSceneOffersTheTimeSinceTheLastQuitOnce)
{
    TestEngine engine;
    engine->Store().SetInt("earnings", 2);
    engine->Store().SetInt(STAMP, static_cast<int32_t>(TimeUtils::GetEpochTimeSeconds() - 600));
    engine->LoadScene("Main", platform::LoadMode::SINGLE);
    engine.Frames(30);
    const auto popUps = [&] { return engine->FindAllComponents<WhileYouWereAwayPopUp>(); };
    ASSERT_EQ(popUps().size(), 1u);
    WhileYouWereAwayPopUp* popUp = popUps().front();
    EXPECT_EQ(popUp->Amount(), 2 * 10 * 3);
    EXPECT_TRUE(popUp->GetObject().IsActiveInHierarchy());
    popUp->OnCollectPressed();
    engine.Frames(120);
    EXPECT_TRUE(popUps().empty());
    EXPECT_EQ(SimpleBank::Instance()->Money(), 60);
}
