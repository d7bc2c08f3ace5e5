/*
 * Exercises the SDK's service layer on a real engine: saved values and collections, the clock, the
 * sequence host, analytics start-up and the core that holds the services. Zendri's static calls
 * reach the save data through that core, so they have an effect only after SdkStartup has run or
 * InitialiseCoreOrbalt has been called. Save tests first fill the buckets on an inactive object
 * and then activate it, because the buckets decide which keys are stored and under which prefix.
 * Several tests also look into the key-value store itself, to pin down the stored form as well as
 * the value read back.
 */
#include "TestEngine.h"
#include "kit/Analytics.h"
#include "platform/core/Object.h"
#include "platform/store/KeyValueStore.h"
#include "sdk/Orbalt.h"
#include "sdk/SdkStartup.h"
#include "sdk/SequenceHost.h"
#include "sdk/TimeUtils.h"

#include <ctime>
#include <gtest/gtest.h>
#include <map>
#include <sys/wait.h>
#include <unistd.h>

using ZendriCore::Zendri;

TEST(SdkServices, WithoutStartUpReadsGiveDefaultsAndWritesDoNothing)
{
    TestEngine e;
    EXPECT_EQ(Zendri::GetInt("MUSIC_ENABLED", 1), 1);
    Zendri::SetBool("MUSIC_ENABLED", false);
    // The write of false was dropped, so the default of true comes back.
    EXPECT_TRUE(Zendri::GetBool("MUSIC_ENABLED", true));
    EXPECT_EQ(ZendriCore::Orbalt::Instance().Core(), nullptr);
}

TEST(SdkServices, BucketsStoreDeclaredKeysWithTheirEncodings)
{
    TestEngine e;
    platform::Object* sdk = e->CreateObject("Sdk");
    // Kept inactive so that the buckets are filled in before start-up runs.
    sdk->SetActive(false);
    auto* buckets = sdk->AddComponent<ZendriCore::SaveDataInterface>();
    buckets->m_buckets = {{"Audio", {"MUSIC_ENABLED", "SFX_ENABLED"}}, {"Kit", {"bestScore", "current_xp"}}};
    sdk->AddComponent<ZendriCore::SdkStartup>();
    sdk->SetActive(true);
    ASSERT_NE(ZendriCore::Orbalt::Instance().Core(), nullptr);

    Zendri::SetBool("MUSIC_ENABLED", false);
    EXPECT_FALSE(Zendri::GetBool("MUSIC_ENABLED", true));
    EXPECT_TRUE(Zendri::GetBool("SFX_ENABLED", true));
    // 5000000000 is above the 32-bit limit of 2147483647, so a detour through int would change it.
    // The store holds it as decimal text, as checked below.
    Zendri::SetLong("current_xp", 5000000000LL);
    EXPECT_EQ(Zendri::GetLong("current_xp", 0), 5000000000LL);
    // The suffix separates values that share one declared key: the bucket lists only bestScore,
    // yet each level keeps its own number.
    Zendri::SetInt("bestScore", 7, "Level1");
    Zendri::SetInt("bestScore", 9, "Level2");
    EXPECT_EQ(Zendri::GetInt("bestScore", 0, "Level1"), 7);
    EXPECT_EQ(Zendri::GetInt("bestScore", 0, "Level2"), 9);
    // Without a suffix it is a third entry, which was never written, so the default is returned.
    EXPECT_EQ(Zendri::GetInt("bestScore", 0), 0);

    // Stored in the store, apart from the game's own keys, with the encodings the save relies on.
    platform::KeyValueStore& store = e->Store();
    // A bool is stored as the integer 0 or 1 under bucket name, slash and key; the default of -1
    // would reveal a missing entry.
    EXPECT_EQ(store.GetInt("Audio/MUSIC_ENABLED", -1), 0);
    EXPECT_EQ(store.GetString("Kit/current_xp"), "5000000000");
    EXPECT_FALSE(store.HasKey("MUSIC_ENABLED"));

    // A key no bucket declares reads as its default and is never written.
    Zendri::SetInt("Undeclared", 3);
    // The default differs from the 3 just written, so a value that had been stored would be
    // noticed.
    EXPECT_EQ(Zendri::GetInt("Undeclared", 11), 11);
    // An integer not yet in its bucket falls back to the bare key in the store.
    store.SetInt("SFX_ENABLED", 0);
    // SFX_ENABLED has only been read so far, so the bucket has no entry and the bare 0 wins over
    // the default of true.
    EXPECT_FALSE(Zendri::GetBool("SFX_ENABLED", true));
}

TEST(SdkServices, EpochClockAndSequenceHost)
{
    TestEngine e;
    // Read before the SDK's clock, which makes it a lower bound; the two seconds allowed above it
    // cover a slow run.
    int64_t before = static_cast<int64_t>(std::time(nullptr));
    int64_t seconds = ZendriCore::TimeUtils::GetEpochTimeSeconds();
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, before + 2);
    // The milliseconds are read after the seconds, so the second may have turned over once in
    // between.
    EXPECT_EQ(ZendriCore::TimeUtils::GetEpochTimeMills() / 1000 - seconds <= 1, true);

    int ticks = 0;
    // The counter is a parameter and not a capture: a coroutine keeps its parameters in its frame,
    // while captures live in the lambda object.
    auto count = [](int& n) -> platform::Sequence
    {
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
    // Run counts once up to the first wait and the three frames add one each, giving 4; the three
    // frames after Stop add nothing.
    EXPECT_EQ(ticks, 4);
}

TEST(SdkServices, AnalyticsStartsTheServicesAndReportsActivationsOnResume)
{
    TestEngine e;
    auto* analytics = e->CreateObject("Analytics")->AddComponent<ZendriGameplay::Analytics>();
    EXPECT_TRUE(analytics->Social().IsInitialised());
    // The social service is started, and the first activation reported, as soon as the component
    // is added; the client follows only with the next frame.
    EXPECT_EQ(analytics->Social().ActivationsReported(), 1);
    EXPECT_FALSE(analytics->Client().IsInitialised());
    e.Frames(1);
    EXPECT_TRUE(analytics->Client().IsInitialised());
    e->SendAppPause(true);
    // Going into the pause reports nothing; only the return from it counts as an activation.
    EXPECT_EQ(analytics->Social().ActivationsReported(), 1);
    e->SendAppPause(false);
    EXPECT_EQ(analytics->Social().ActivationsReported(), 2);
}

namespace
{
// The SDK started on a store with one bucket for collections.
void StartSdk(TestEngine& e)
{
    platform::Object* sdk = e->CreateObject("Sdk");
    sdk->SetActive(false);
    // Both collection keys share one bucket, so their entries in the store begin with "Kit/".
    sdk->AddComponent<ZendriCore::SaveDataInterface>()->m_buckets = {{"Kit", {"list", "dict"}}};
    sdk->AddComponent<ZendriCore::SdkStartup>();
    sdk->SetActive(true);
}
} // namespace

TEST(SdkServices, ListsAndDictionariesAreStoredWholeAndReadBackInTheNextProcess)
{
    TempDir dir;
    const std::filesystem::path save = dir.m_path / "save.db";
    // Written by a child process that then ends; read back here on a store opened afresh.
    const pid_t child = fork();
    // A failed fork gives -1 and has to stop the test here, since waitpid would take -1 to mean
    // any child.
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        TestEngine e;
        // The store is replaced before the SDK starts, so that the save data is built on the file
        // and not on the engine's initial store.
        e->SetStore(platform::KeyValueStore::OpenFile(save));
        StartSdk(e);
        Zendri::SetList<int>("list", {3, -1, 7}, "Ints");
        // One value beyond 32 bits and the lowest 64-bit number, which lose their value if they
        // pass through an int or a double-sized shortcut such as negation.
        Zendri::SetList<int64_t>("list", {5000000000LL, std::numeric_limits<int64_t>::min()}, "Longs");
        // Both numbers are exact in binary, so the test can compare them for equality after the
        // round trip.
        Zendri::SetList<float>("list", {0.5f, -2.25f}, "Floats");
        Zendri::SetList<bool>("list", {true, false}, "Bools");
        // An empty string must stay an element, and text that itself looks like a list must come
        // back as text.
        Zendri::SetList<std::string>("list", {"a", "", "[\"x\"]"}, "Strings");
        Zendri::SetDictionary<std::string, int>("dict", {{"gold", 3}, {"silver", 9}});
        Zendri::SetDictionary<int, std::string>("dict", {{2, "two"}, {-1, "minus one"}}, "ByNumber");
        // Needed before the exit below, which runs no destructors that could still write the data
        // out.
        Zendri::Save();
        // Ends the child at once. Returning would let it carry on in the test runner and run the
        // remaining tests a second time.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child that crashed has saved nothing reliable, so the reading half is not attempted.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    TestEngine e;
    e->SetStore(platform::KeyValueStore::OpenFile(save));
    StartSdk(e);
    EXPECT_EQ(Zendri::GetList<int>("list", "Ints"), (std::vector<int>{3, -1, 7}));
    EXPECT_EQ(Zendri::GetList<int64_t>("list", "Longs"),
              (std::vector<int64_t>{5000000000LL, std::numeric_limits<int64_t>::min()}));
    EXPECT_EQ(Zendri::GetList<float>("list", "Floats"), (std::vector<float>{0.5f, -2.25f}));
    EXPECT_EQ(Zendri::GetList<bool>("list", "Bools"), (std::vector<bool>{true, false}));
    EXPECT_EQ(Zendri::GetList<std::string>("list", "Strings"),
              (std::vector<std::string>{"a", "", "[\"x\"]"}));
    EXPECT_EQ((Zendri::GetDictionary<std::string, int>("dict")),
              (std::map<std::string, int>{{"gold", 3}, {"silver", 9}}));
    EXPECT_EQ((Zendri::GetDictionary<int, std::string>("dict", "ByNumber")),
              (std::map<int, std::string>{{-1, "minus one"}, {2, "two"}}));
    // The suffix is joined straight to the key, so list and Ints become listInts, and the whole
    // list is one string entry.
    EXPECT_EQ(e->Store().GetString("Kit/listInts"), "[3,-1,7]");
}

TEST(SdkServices, MissingOrUnreadableCollectionsReadAsEmptyAndStayAsStored)
{
    TestEngine e;
    StartSdk(e);
    platform::KeyValueStore& store = e->Store();
    // Nothing has been stored yet, so this covers the missing entry; the loop below covers the
    // unreadable ones.
    EXPECT_TRUE(Zendri::GetList<int>("list").empty());
    EXPECT_TRUE((Zendri::GetDictionary<std::string, int>("dict").empty()));
    // In turn: no JSON at all, an object with a key that is no number, a mixed list, a fraction, 2
    // to the power of 32 as one more than 32 bits can hold, a nested list, and a bare number. One
    // bad element makes the whole collection read as empty, so "[1, \"two\"]" does not give a list
    // holding 1.
    const char* unreadable[] = {"not json",    "{\"a\": 1}", "[1, \"two\"]", "[1.5]", "[4294967296]",
                                "[[1, 2, 3]]", "7"};
    for (const char* text : unreadable)
    {
        store.SetString("Kit/list", text);
        store.SetString("Kit/dict", text);
        EXPECT_TRUE(Zendri::GetList<int>("list").empty()) << text;
        EXPECT_TRUE((Zendri::GetDictionary<int, int>("dict").empty())) << text;
        // Reading must not replace the text with an empty collection, or data that cannot be read
        // now would be lost for good.
        EXPECT_EQ(store.GetString("Kit/list"), text);
        EXPECT_EQ(store.GetString("Kit/dict"), text);
    }
    // A real where an integer belongs, and a key no bucket declares.
    store.SetFloat("Kit/list", 2.0f);
    EXPECT_TRUE(Zendri::GetList<int>("list").empty());
    Zendri::SetList<int>("undeclared", {1});
    EXPECT_FALSE(store.HasKey("undeclared"));
    EXPECT_TRUE(Zendri::GetList<int>("undeclared").empty());
}

TEST(SdkServices, CoreKeepsTheSixServicesItIsGivenAndStandsInForAbsentOnes)
{
    TestEngine e;
    // No buckets are needed, because the test compares only which objects the core holds.
    auto save =
        std::make_shared<ZendriCore::SaveDataManager>(e->Store(), std::vector<ZendriCore::SaveBucket>{});
    auto stats = std::make_shared<ZendriCore::UseStatsManager>();
    auto device = std::make_shared<ZendriCore::DeviceSettingsManager>();
    auto push = std::make_shared<ZendriCore::LocalPushNotification>();
    auto ui = std::make_shared<ZendriCore::CoreUI>();
    auto network = std::make_shared<ZendriCore::NetworkSettingsManager>();
    ZendriCore::Orbalt& orbalt = ZendriCore::Orbalt::Instance();
    orbalt.InitialiseCoreOrbalt(save, stats, device, push, ui, network);
    const ZendriCore::Orbalt::CoreAccess* core = orbalt.Core();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(core->m_saveDataManager, save);
    EXPECT_EQ(core->m_useStatsManager, stats);
    EXPECT_EQ(core->m_deviceSettingsManager, device);
    EXPECT_EQ(core->m_localPushNotification, push);
    EXPECT_EQ(core->m_coreUI, ui);
    EXPECT_EQ(core->m_networkSettingsManager, network);

    // A second call replaces all six services. Save data and UI stay null when absent, so their
    // users have to check for that; the other four are replaced by usable defaults.
    orbalt.InitialiseCoreOrbalt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    // Fetched again so that the checks look at the core as the second call left it.
    core = orbalt.Core();
    EXPECT_EQ(core->m_saveDataManager, nullptr);
    EXPECT_EQ(core->m_coreUI, nullptr);
    ASSERT_NE(core->m_useStatsManager, nullptr);
    ASSERT_NE(core->m_deviceSettingsManager, nullptr);
    ASSERT_NE(core->m_localPushNotification, nullptr);
    ASSERT_NE(core->m_networkSettingsManager, nullptr);
    // The default services have to accept calls without any set-up; these two calls only need to
    // return.
    core->m_useStatsManager->TrackEvent("level_start");
    core->m_localPushNotification->Schedule("Shop's open", "Your crowd is waiting", 3600);
    EXPECT_FALSE(core->m_networkSettingsManager->IsOnline());
}
