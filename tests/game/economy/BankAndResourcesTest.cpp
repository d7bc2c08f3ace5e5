/*
 * Runs the wallet and the named resource counters against a new engine in each test: amounts are
 * loaded from the key-value store, changed, kept within 64 bits, written back as decimal text and
 * announced through static events. Small recorder structs subscribe to those events and keep what
 * was announced in order, so one comparison checks number, order and content together. The engine
 * is built before the first Instance() call, and a value that should be loaded is put in the store
 * before that call too. Where a recorder is created decides which announcements it can see.
 */
#include "TestEngine.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/SimpleBank.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace
{

using ZendriGameplay::ResourcesManager;
using ZendriGameplay::SimpleBank;

constexpr int64_t MAX_LONG = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN_LONG = std::numeric_limits<int64_t>::min();

// The event is static and outlives this object, so the destructor has to unsubscribe; otherwise
// the next announcement would call into a dead recorder.
struct MoneyEvents
{
    MoneyEvents() { SimpleBank::MoneyValueChanged.Subscribe(this, &MoneyEvents::OnChanged); }
    ~MoneyEvents() { SimpleBank::MoneyValueChanged.Unsubscribe(this, &MoneyEvents::OnChanged); }
    void OnChanged(int64_t value) { m_values.push_back(value); }
    std::vector<int64_t> m_values;
};

// Keeps the id with the value, because all resources share one event and the order across ids is
// compared too.
struct ResourceEvents
{
    using Entry = std::pair<std::string, int64_t>;
    ResourceEvents() { ResourcesManager::ResourceValueChanged.Subscribe(this, &ResourceEvents::OnChanged); }
    ~ResourceEvents()
    {
        ResourcesManager::ResourceValueChanged.Unsubscribe(this, &ResourceEvents::OnChanged);
    }
    void OnChanged(const std::string& id, int64_t value) { m_values.emplace_back(id, value); }
    std::vector<Entry> m_values;
};

TEST(SimpleBank, FreshInstallStartsAtZeroAndAnnouncesEachStoreOnce)
{
    TestEngine engine;
    MoneyEvents money;
    ResourceEvents resources;

    SimpleBank* bank = SimpleBank::Instance();
    ResourcesManager* manager = ResourcesManager::Instance();
    manager->RegisterResource("game_bank");
    manager->RegisterResource("current_shoppig");
    // Asking for the instance again must not load or announce again: the expected money list below
    // holds a single 0.
    SimpleBank::Instance();

    EXPECT_EQ(bank->Money(), 0);
    EXPECT_EQ(money.m_values, std::vector<int64_t>{0});
    EXPECT_EQ(resources.m_values,
              (std::vector<ResourceEvents::Entry>{{"game_bank", 0}, {"current_shoppig", 0}}));
    // Loading falls back to 0 without writing it, so the key stays absent until the first change.
    EXPECT_FALSE(engine->Store().HasKey("Bank"));
}

TEST(SimpleBank, LoadsTheStoredWallet)
{
    TestEngine engine;
    engine->Store().SetString("Bank", "5000000000");
    MoneyEvents money;

    // Five billion does not fit in 32 bits, so a narrowing step anywhere between store, wallet and
    // event would show here.
    EXPECT_EQ(SimpleBank::Instance()->Money(), 5'000'000'000);
    EXPECT_EQ(money.m_values, std::vector<int64_t>{5'000'000'000});
}

TEST(SimpleBank, EveryChangeIsStoredAndAnnounced)
{
    TestEngine engine;
    SimpleBank* bank = SimpleBank::Instance();
    MoneyEvents money;
    // Reads the store afresh at each call. The fallback text tells a missing key from a stored
    // "0".
    auto stored = [&] { return engine->Store().GetString("Bank", "<absent>"); };

    bank->AddMoney(250);
    EXPECT_EQ(stored(), "250");
    EXPECT_TRUE(bank->Purchase(150));
    EXPECT_EQ(stored(), "100");

    // One more than the balance of 100 is refused; the balance, the stored text and the event list
    // all stay as they were.
    EXPECT_FALSE(bank->CanAfford(101));
    EXPECT_FALSE(bank->Purchase(101));
    EXPECT_EQ(bank->Money(), 100);
    EXPECT_EQ(stored(), "100");

    // The exact balance is affordable, so the comparison includes equality and the wallet can
    // reach 0.
    EXPECT_TRUE(bank->CanAfford(100));
    EXPECT_TRUE(bank->Purchase(100));
    EXPECT_EQ(bank->Money(), 0);
    EXPECT_EQ(stored(), "0");

    // An override is taken as given, even below zero.
    bank->OverrideMoney(-30);
    EXPECT_EQ(stored(), "-30");
    // The recorder was made after the bank, so the initial 0 is missing. 250, 250 - 150 = 100, 0
    // and -30 follow, with nothing for the refused purchase.
    EXPECT_EQ(money.m_values, (std::vector<int64_t>{250, 100, 0, -30}));
}

// A wallet that wrapped around would turn a fortune into a debt in the save file.
TEST(SimpleBank, WalletStopsAtTheEndsOfTheRange)
{
    TestEngine engine;
    SimpleBank* bank = SimpleBank::Instance();

    bank->OverrideMoney(MAX_LONG - 5);
    // The sum would pass the maximum by 5, so the wallet stays at the maximum and that value is
    // what gets stored.
    bank->AddMoney(10);
    EXPECT_EQ(bank->Money(), MAX_LONG);
    EXPECT_EQ(engine->Store().GetString("Bank"), "9223372036854775807");

    bank->OverrideMoney(MIN_LONG + 5);
    // The same at the other end: a negative amount is accepted, and the sum stops at the minimum.
    bank->AddMoney(-10);
    EXPECT_EQ(bank->Money(), MIN_LONG);
}

TEST(ResourcesManager, RegisterLoadsTheStoredValue)
{
    TestEngine engine;
    // The stored key is the id with "Resource_" in front.
    engine->Store().SetString("Resource_game_bank", "1200");
    ResourceEvents events;
    ResourcesManager* manager = ResourcesManager::Instance();

    manager->RegisterResource("game_bank");
    EXPECT_EQ(manager->GetResource("game_bank"), 1200);
    EXPECT_EQ(events.m_values, (std::vector<ResourceEvents::Entry>{{"game_bank", 1200}}));
}

TEST(ResourcesManager, ChangesAreStoredUnderTheirOwnKeyAndAnnounced)
{
    TestEngine engine;
    ResourcesManager* manager = ResourcesManager::Instance();
    manager->RegisterResource("game_bank");
    manager->RegisterResource("current_shoppig");
    // Created after both registrations, so their two announcements of 0 are not in the list
    // compared at the end.
    ResourceEvents events;
    auto stored = [&](const std::string& id)
    { return engine->Store().GetString("Resource_" + id, "<absent>"); };

    manager->Add("game_bank", 300);
    manager->Add("current_shoppig", 300);
    // Adding to one id between changes to another shows that the totals are separate: 300 + 200 =
    // 500 here, while the other stays at 300.
    manager->Add("game_bank", 200);
    EXPECT_EQ(stored("game_bank"), "500");
    EXPECT_EQ(stored("current_shoppig"), "300");

    EXPECT_FALSE(manager->CanAfford("game_bank", 501));
    EXPECT_FALSE(manager->Purchase("game_bank", 501));
    EXPECT_TRUE(manager->CanAfford("game_bank", 500));
    EXPECT_TRUE(manager->Purchase("game_bank", 500));
    EXPECT_EQ(manager->GetResource("game_bank"), 0);
    EXPECT_EQ(stored("game_bank"), "0");
    EXPECT_EQ(manager->GetResource("current_shoppig"), 300);

    manager->OverrideValue("current_shoppig", 0);
    // This id was never registered; an override still creates, stores and announces it.
    manager->OverrideValue("level_best", 7'000'000'000);
    EXPECT_EQ(stored("current_shoppig"), "0");
    EXPECT_EQ(stored("level_best"), "7000000000");
    EXPECT_EQ(manager->GetResource("level_best"), 7'000'000'000);

    // 7,000,000,000 plus the maximum would overflow, so the total stops at the maximum.
    manager->Add("level_best", MAX_LONG);
    EXPECT_EQ(manager->GetResource("level_best"), MAX_LONG);

    EXPECT_EQ(events.m_values, (std::vector<ResourceEvents::Entry>{{"game_bank", 300},
                                                                   {"current_shoppig", 300},
                                                                   {"game_bank", 500},
                                                                   {"game_bank", 0},
                                                                   {"current_shoppig", 0},
                                                                   {"level_best", 7'000'000'000},
                                                                   {"level_best", MAX_LONG}}));
}

// Using an id before registering it must neither crash nor overwrite what the save holds.
TEST(ResourcesManager, AnIdUsedBeforeRegisteringKeepsItsStoredValue)
{
    TestEngine engine;
    engine->Store().SetString("Resource_current_shoppig", "700");
    ResourcesManager* manager = ResourcesManager::Instance();
    ResourceEvents events;

    // The first use of the id fetches the stored 700, which is why the following Add gives 750 and
    // not 50.
    EXPECT_TRUE(manager->CanAfford("current_shoppig", 700));
    manager->Add("current_shoppig", 50);
    EXPECT_EQ(manager->GetResource("current_shoppig"), 750);
    EXPECT_EQ(engine->Store().GetString("Resource_current_shoppig"), "750");

    // Reading an unknown id gives 0, and neither the read nor the refused purchase leaves a key
    // behind.
    EXPECT_EQ(manager->GetResource("never_stored"), 0);
    EXPECT_FALSE(manager->Purchase("never_stored", 1));
    EXPECT_FALSE(engine->Store().HasKey("Resource_never_stored"));

    // Registering again keeps the value and tells late listeners about it.
    manager->RegisterResource("current_shoppig");
    manager->RegisterResource("current_shoppig");
    EXPECT_EQ(manager->GetResource("current_shoppig"), 750);
    // One entry comes from Add and one from each of the two registrations.
    EXPECT_EQ(events.m_values,
              (std::vector<ResourceEvents::Entry>{
                  {"current_shoppig", 750}, {"current_shoppig", 750}, {"current_shoppig", 750}}));
}

} // namespace
