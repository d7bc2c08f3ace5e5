#include "TestEngine.h"
#include "kit/Analytics.h"
#include "platform/core/Object.h"
#include "sdk/Orbalt.h"
#include "sdk/SdkStartup.h"
#include "sdk/SequenceHost.h"
#include "sdk/TimeUtils.h"

#include <ctime>
#include <gtest/gtest.h>

using ZendriCore::Zendri;

TEST(SdkServices, WithoutStartUpReadsGiveDefaultsAndWritesDoNothing)
{
    TestEngine e;
    EXPECT_EQ(Zendri::GetInt("MUSIC_ENABLED", 1), 1);
    Zendri::SetBool("MUSIC_ENABLED", false);
    EXPECT_TRUE(Zendri::GetBool("MUSIC_ENABLED", true));
    EXPECT_EQ(ZendriCore::Orbalt::Instance().Core(), nullptr);
}

TEST(SdkServices, BucketsStoreDeclaredKeysWithTheirEncodings)
{
    TestEngine e;
    platform::Object* sdk = e->CreateObject("Sdk");
    sdk->SetActive(false);
    auto* buckets = sdk->AddComponent<ZendriCore::SaveDataInterface>();
    buckets->m_buckets = {{"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}}, {"Kit", {"bestScore", "current_xp"}}};
    sdk->AddComponent<ZendriCore::SdkStartup>();
    sdk->SetActive(true);
    ASSERT_NE(ZendriCore::Orbalt::Instance().Core(), nullptr);

    Zendri::SetBool("MUSIC_ENABLED", false);
    EXPECT_FALSE(Zendri::GetBool("MUSIC_ENABLED", true));
    EXPECT_TRUE(Zendri::GetBool("SFX_ENABLED", true));
    Zendri::SetLong("current_xp", 5000000000LL);
    EXPECT_EQ(Zendri::GetLong("current_xp", 0), 5000000000LL);
    Zendri::SetInt("bestScore", 7, "Level1");
    Zendri::SetInt("bestScore", 9, "Level2");
    EXPECT_EQ(Zendri::GetInt("bestScore", 0, "Level1"), 7);
    EXPECT_EQ(Zendri::GetInt("bestScore", 0, "Level2"), 9);
    EXPECT_EQ(Zendri::GetInt("bestScore", 0), 0);

    // Stored in the store, apart from the game's own keys, with the encodings the save relies on.
    platform::KeyValueStore& store = e->Store();
    EXPECT_EQ(store.GetInt("Audio/MUSIC_ENABLED", -1), 0);
    EXPECT_EQ(store.GetString("Kit/current_xp"), "5000000000");
    EXPECT_FALSE(store.HasKey("MUSIC_ENABLED"));

    // A key no bucket declares reads as its default and is never written.
    Zendri::SetInt("Undeclared", 3);
    EXPECT_EQ(Zendri::GetInt("Undeclared", 11), 11);
    // An integer not yet in its bucket falls back to the bare key in the store.
    store.SetInt("SFX_ENABLED", 0);
    EXPECT_FALSE(Zendri::GetBool("SFX_ENABLED", true));
}

TEST(SdkServices, EpochClockAndSequenceHost)
{
    TestEngine e;
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t seconds = ZendriCore::TimeUtils::GetEpochTimeSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 2);
    EXPECT_EQ(ZendriCore::TimeUtils::GetEpochTimeMills() / 1000 - seconds <= 1, true);

    int ticks = 0;
    auto count = [](int& n) -> platform::Sequence {
        for (;;)
        {
            ++n;
            co_await platform::WaitFrame{};
        }
    };
    auto* host = ZendriCore::SequenceHost::Instance();
    platform::SequenceId id = host->Run(count(ticks));
    e.Frames(3);
    host->Stop(id);
    e.Frames(3);
    EXPECT_EQ(ticks, 4);
}

TEST(SdkServices, AnalyticsStartsTheServicesAndReportsActivationsOnResume)
{
    TestEngine e;
    auto* analytics = e->CreateObject("Analytics")->AddComponent<ZendriGameplay::Analytics>();
    EXPECT_TRUE(analytics->Social().IsInitialised());
    EXPECT_EQ(analytics->Social().ActivationsReported(), 1);
    EXPECT_FALSE(analytics->Client().IsInitialised());
    e.Frames(1);
    EXPECT_TRUE(analytics->Client().IsInitialised());
    e->SendAppPause(true);
    EXPECT_EQ(analytics->Social().ActivationsReported(), 1);
    e->SendAppPause(false);
    EXPECT_EQ(analytics->Social().ActivationsReported(), 2);
}
