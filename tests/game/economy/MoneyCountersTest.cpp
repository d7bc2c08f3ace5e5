/*
 * Checks how money amounts are formatted and how the two on-screen counters move from an old
 * amount to a new one. Tests change the bank or a resource, run engine frames, and compare the
 * texts the label shows with steps worked out by hand. A counter moves by the remaining distance
 * divided by its speed, at least one, so the steps shrink and end exactly on the target. Saved
 * values are written before the managers are created, and the managers that need one have it
 * before the counter appears. The bank and resource manager are reached through Instance(), while
 * each test builds its own engine.
 */
#include "TestEngine.h"
#include "game/economy/CoinWidget.h"
#include "game/economy/MoneyFormat.h"
#include "game/economy/ResourcesManager.h"
#include "game/economy/ResourcesWidget.h"
#include "game/economy/SimpleBank.h"
#include "platform/core/Object.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

namespace
{

using ZendriGameplay::CoinWidget;
using ZendriGameplay::FormatGrouped;
using ZendriGameplay::ResourcesManager;
using ZendriGameplay::ResourcesWidget;
using ZendriGameplay::SimpleBank;
using ZendriGameplay::StepToward;

constexpr int64_t MAX_LONG = std::numeric_limits<int64_t>::max();
constexpr int64_t MIN_LONG = std::numeric_limits<int64_t>::min();

// Zero, the digit counts around a comma, and negatives are covered. MIN_LONG is the hard case, as
// its magnitude has no positive int64_t, so a formatter that simply negates the value would
// overflow.
TEST(MoneyFormat, GroupsThousandsWithCommas)
{
    const std::pair<int64_t, const char*> cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {1440, "1,440"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {-1, "-1"},
        {-1000, "-1,000"},
        {-123456, "-123,456"},
        {MAX_LONG, "9,223,372,036,854,775,807"},
        {MIN_LONG, "-9,223,372,036,854,775,808"},
    };
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(FormatGrouped(value), expected) << value;
}

// The gap between the ends of the 64-bit range does not fit in 64 bits.
TEST(MoneyFormat, StepTowardSpansTheWholeRange)
{
    // A divisor of 1 covers the whole gap in one step, so the result must be the target itself, in
    // both directions.
    EXPECT_EQ(StepToward(MIN_LONG, MAX_LONG, 1), MAX_LONG);
    EXPECT_EQ(StepToward(MAX_LONG, MIN_LONG, 1), MIN_LONG);
    // A quarter of the gap is about 2^62, so the result lies near -2^63 + 2^62 = -2^62. The checks
    // ask only that it moved up and stayed below zero, which a wrapped difference would fail.
    const int64_t quarter = StepToward(MIN_LONG, MAX_LONG, 4);
    EXPECT_GT(quarter, MIN_LONG);
    EXPECT_LT(quarter, 0);
    // With no distance left the one-unit minimum must not apply, or a finished counter would step
    // past its target.
    EXPECT_EQ(StepToward(42, 42, 4), 42);
}

// A label plus a widget of type W, created inactive so its fields are set before its creation step.
template <class W> struct Counter
{
    Counter(TestEngine& engine, const std::function<void(W&)>& setUp)
    {
        m_object = engine->CreateObject("Counter");
        // The object stays inactive until setUp has run, because activation starts the widget and
        // it must then find its label, prefix and speed in place.
        m_object->SetActive(false);
        // The label is added before the widget so that setUp can find it with GetComponent on the
        // same object.
        m_label = m_object->AddComponent<platform::ui::Text>();
        m_widget = m_object->AddComponent<W>();
        setUp(*m_widget);
        m_object->SetActive(true);
    }
    std::string Shown() const { return m_label->GetText(); }

    // These pointers do not own anything: the engine holds the object, so copying a Counter makes
    // no second widget, and none of them may be used after the object is destroyed.
    platform::Object* m_object = nullptr;
    platform::ui::Text* m_label = nullptr;
    W* m_widget = nullptr;
};

// Uses the widget's default speed and delay, so the step values expected from these counters
// depend on those defaults.
Counter<CoinWidget> Coins(TestEngine& engine)
{
    return Counter<CoinWidget>(engine,
                               [](CoinWidget& w)
                               {
                                   w.m_currentMoney =
                                       w.GetObject().template GetComponent<platform::ui::Text>();
                                   w.m_currencyPrefix = "$";
                               });
}

// Runs frames and collects every new text the label shows, until it shows `last` (included).
template <class W>
std::vector<std::string> CountUntil(TestEngine& engine, const Counter<W>& counter, const std::string& last,
                                    int maxFrames = 600)
{
    std::vector<std::string> shown;
    // The frame limit ends the loop if `last` never appears, and the caller's comparison then
    // fails instead of hanging. Only changes are recorded, so a label that already shows `last` at
    // the start does not end the loop.
    for (int i = 0; i < maxFrames && (shown.empty() || shown.back() != last); ++i)
    {
        // Texts are compared once per frame, so two steps within one frame would be recorded as
        // one.
        const std::string before = counter.Shown();
        engine.Frames(1);
        if (counter.Shown() != before)
            shown.push_back(counter.Shown());
    }
    return shown;
}

// Builds the expected labels with the "$" prefix that Coins() sets and no suffix, for example 1000
// becomes "$1,000".
std::vector<std::string> Texts(const std::vector<int64_t>& amounts)
{
    std::vector<std::string> texts;
    for (int64_t a : amounts)
        texts.push_back("$" + FormatGrouped(a));
    return texts;
}

std::vector<std::string> Head(const std::vector<std::string>& all, size_t n)
{
    // The length is capped so that a count that produced too few texts fails the comparison rather
    // than reading past the end.
    return {all.begin(), all.begin() + static_cast<std::ptrdiff_t>(std::min(n, all.size()))};
}

std::vector<std::string> Tail(const std::vector<std::string>& all, size_t n)
{
    return {all.end() - static_cast<std::ptrdiff_t>(std::min(n, all.size())), all.end()};
}

TEST(CoinWidget, ShowsTheStoredWalletAtOnceWithPrefixAndSuffix)
{
    TestEngine engine;
    // The wallet is saved as a string, and it is written before the bank is first created so that
    // the widget has the full amount at its first display.
    engine->Store().SetString("Bank", "1234567");
    SimpleBank::Instance(); // the wallet the widget shows, made as the main scene makes it
    Counter<CoinWidget> coins(engine,
                              [](CoinWidget& w)
                              {
                                  w.m_currentMoney = w.GetObject().GetComponent<platform::ui::Text>();
                                  w.m_currencyPrefix = "<b>";
                                  w.m_currencySuffix = " coins";
                              });

    EXPECT_EQ(coins.Shown(), "<b>1,234,567 coins");
    // Half a second of frames must change nothing: a counter that starts on its target has no
    // steps to take.
    engine.Frames(30);
    EXPECT_EQ(coins.Shown(), "<b>1,234,567 coins");
    EXPECT_EQ(coins.m_widget->m_followValue, 1234567);
}

TEST(CoinWidget, CountsUpAndDownInShrinkingStepsThatEndOnTheTarget)
{
    TestEngine engine;
    auto coins = Coins(engine);
    SimpleBank* bank = SimpleBank::Instance();

    bank->AddMoney(1000);
    std::vector<std::string> up = CountUntil(engine, coins, "$1,000");
    // Each step is a quarter of what remains, rounded down: 1000/4 = 250, then 750/4 = 187 gives
    // 437, then 563/4 = 140 gives 577.
    EXPECT_EQ(Head(up, 5), Texts({250, 437, 577, 682, 761}));
    EXPECT_EQ(up.size(), 25u);
    EXPECT_EQ(coins.Shown(), "$1,000");

    bank->OverrideMoney(0);
    std::vector<std::string> down = CountUntil(engine, coins, "$0");
    EXPECT_EQ(Head(down, 3), Texts({750, 563, 423}));
    // Below a distance of 4 the quarter rounds down to 0, so the minimum step of one carries the
    // count to the target.
    EXPECT_EQ(Tail(down, 6), Texts({5, 4, 3, 2, 1, 0}));

    bank->OverrideMoney(10);
    // From 0 to 10 the steps are 10/4 = 2, 8/4 = 2, 6/4 = 1, and ones from there on.
    EXPECT_EQ(CountUntil(engine, coins, "$10"), Texts({2, 4, 5, 6, 7, 8, 9, 10}));

    bank->OverrideMoney(100);
    CountUntil(engine, coins, "$100");
    bank->AddMoney(1000);
    // Counting starts at the old amount, not at zero: 100 + 1000/4 = 350, then 350 + 750/4 = 537.
    EXPECT_EQ(Head(CountUntil(engine, coins, "$1,100"), 2), Texts({350, 537}));
    EXPECT_EQ(coins.Shown(), "$1,100");
}

TEST(CoinWidget, ANewAmountMidCountRestartsFromThePreviousTarget)
{
    TestEngine engine;
    auto coins = Coins(engine);
    SimpleBank* bank = SimpleBank::Instance();

    bank->AddMoney(1000);
    CountUntil(engine, coins, "$577");
    // The same amount again leaves the count where it is.
    SimpleBank::SendMoneyValueChanged(1000);
    EXPECT_EQ(coins.Shown(), "$577");
    EXPECT_EQ(CountUntil(engine, coins, "$682"), Texts({682}));

    bank->AddMoney(500);
    // The label jumps from 577 to the old target of 1000 as soon as the new amount arrives, before
    // any frame runs. The next steps are 500/4 = 125 and 375/4 = 93, giving 1125 and 1218.
    EXPECT_EQ(coins.Shown(), "$1,000");
    EXPECT_EQ(Head(CountUntil(engine, coins, "$1,500"), 2), Texts({1125, 1218}));
}

// Steps are spaced by game time: none while the game is paused, one per delay otherwise.
TEST(CoinWidget, StepsFollowGameTime)
{
    TestEngine engine;
    Counter<CoinWidget> coins(engine,
                              [](CoinWidget& w)
                              {
                                  w.m_currentMoney = w.GetObject().GetComponent<platform::ui::Text>();
                                  w.m_valueDelay = 0.1f;
                              });
    // With a time scale of zero, sixty frames add no game time, so the delay never runs out and
    // the label stays at its starting text.
    engine->GetTime().SetTimeScale(0.0f);
    SimpleBank::Instance()->AddMoney(1000);
    engine.Frames(60);
    EXPECT_EQ(coins.Shown(), "0");

    engine->GetTime().SetTimeScale(1.0f);
    engine.Frames(5); // 0.083 s
    EXPECT_EQ(coins.Shown(), "0");
    engine.Frames(3); // 0.133 s
    EXPECT_EQ(coins.Shown(), "250");
    engine.Frames(3); // at most 0.083 s after that step
    EXPECT_EQ(coins.Shown(), "250");
    engine.Frames(5);
    EXPECT_EQ(coins.Shown(), "437");
}

// Hidden mid-count, the counter carries on from where it was once shown again.
TEST(CoinWidget, ResumesCountingAfterBeingHidden)
{
    TestEngine engine;
    auto coins = Coins(engine);
    SimpleBank::Instance()->AddMoney(1000);
    CountUntil(engine, coins, "$437");

    coins.m_object->SetActive(false);
    engine.Frames(30);
    EXPECT_EQ(coins.Shown(), "$437");
    // This money arrives while the counter is hidden, and the count must still end on the new
    // total of 1000 + 200.
    SimpleBank::Instance()->AddMoney(200);
    coins.m_object->SetActive(true);

    CountUntil(engine, coins, "$1,200");
    EXPECT_EQ(coins.Shown(), "$1,200");
}

TEST(CoinWidget, StopsListeningWhenDestroyed)
{
    TestEngine engine;
    SimpleBank* bank = SimpleBank::Instance();
    // The count is taken after the bank exists, so the one extra listener below can only come from
    // the widget.
    const size_t before = SimpleBank::MoneyValueChanged.Count();
    auto coins = Coins(engine);
    EXPECT_EQ(SimpleBank::MoneyValueChanged.Count(), before + 1);

    engine->DestroyImmediate(coins.m_object);
    EXPECT_EQ(SimpleBank::MoneyValueChanged.Count(), before);
    // Raises the event once more after the widget is gone; a listener left behind would be called
    // for a destroyed object.
    bank->AddMoney(50);
    engine.Frames(10);
    EXPECT_EQ(bank->Money(), 50);
}

Counter<ResourcesWidget> Resource(TestEngine& engine, const std::string& id, int speed)
{
    // Capturing by reference is sound here because the Counter constructor runs the lambda before
    // it returns.
    return Counter<ResourcesWidget>(engine,
                                    [&](ResourcesWidget& w)
                                    {
                                        w.m_currentValue = w.GetObject().GetComponent<platform::ui::Text>();
                                        w.m_resource = id;
                                        w.m_resourcePrefix = "+";
                                        w.m_resourceSuffix = "!";
                                        w.m_valueInterpSpeed = speed;
                                    });
}

TEST(ResourcesWidget, StepSizeFollowsTheInterpolationSpeed)
{
    struct Case
    {
        int m_speed;
        std::vector<int64_t> m_steps; // from 0 toward 10
    };
    // The speed is a divisor: at 2 the steps from 0 are 10/2 = 5, 5/2 = 2, 3/2 = 1, then ones. At
    // 0 there is nothing to divide by, so the count goes by ones.
    const Case cases[] = {
        {4, {2, 4, 5, 6, 7, 8, 9, 10}},
        {2, {5, 7, 8, 9, 10}},
        {1, {10}},
        {0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
        // A negative speed would step away from the target; it counts by ones instead.
        {-2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    TestEngine engine;
    ResourcesManager* resources = ResourcesManager::Instance();
    resources->RegisterResource("game_bank");
    for (const Case& c : cases)
    {
        // Resetting before the widget is built makes it start on "+0!", so that the change to 10
        // below is what it counts.
        resources->OverrideValue("game_bank", 0);
        auto counter = Resource(engine, "game_bank", c.m_speed);
        resources->OverrideValue("game_bank", 10);
        std::vector<std::string> expected;
        for (int64_t step : c.m_steps)
            expected.push_back("+" + FormatGrouped(step) + "!");
        EXPECT_EQ(CountUntil(engine, counter, "+10!"), expected) << "speed " << c.m_speed;
        // Removes this round's widget so that the next case runs with a single listener of its own
        // speed.
        engine->DestroyImmediate(counter.m_object);
    }
}

TEST(ResourcesWidget, ShowsItsOwnResourceAtOnceAndIgnoresOthers)
{
    TestEngine engine;
    // The store key is "Resource_" followed by the id, and it is written before the resource is
    // registered. The id's spelling must match in the key, the registration and the widget.
    engine->Store().SetString("Resource_current_shoppig", "4500");
    ResourcesManager* resources = ResourcesManager::Instance();
    resources->RegisterResource("game_bank");
    resources->RegisterResource("current_shoppig");
    auto counter = Resource(engine, "current_shoppig", 4);
    EXPECT_EQ(counter.Shown(), "+4,500!");

    resources->Add("game_bank", 100);
    resources->OverrideValue("current_shopping", 1); // a near miss of the id
    engine.Frames(30);
    EXPECT_EQ(counter.Shown(), "+4,500!");
    EXPECT_EQ(counter.m_widget->m_value, 4500);

    resources->Add("current_shoppig", -4500);
    // The steps are 4500/4 = 1125 and 3375/4 = 843. The parentheses around the vector keep the
    // commas in its braces from splitting the macro's arguments.
    EXPECT_EQ(Head(CountUntil(engine, counter, "+0!"), 2), (std::vector<std::string>{"+3,375!", "+2,532!"}));
}

// Scene data names the widgets and their fields as registered.
TEST(MoneyCounters, LoadFromSceneData)
{
    // Declared before the engine, so it is destroyed after it and the scene folder outlives the
    // engine that reads it.
    TempDir dir;
    std::filesystem::create_directories(dir.m_path / "scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the scene is loaded.
    std::ofstream(dir.m_path / "scenes" / "Counters.json") << R"({"objects": [
        {"name": "Coins", "components": [
            {"type": "Text"},
            {"type": "ZendriGameplay.CoinWidget", "m_currentMoney": "Coins", "m_currencyPrefix": "$",
             "m_currencySuffix": " total", "m_valueInterpSpeed": 4, "m_valueDelay": 0.05}]},
        {"name": "Delivered", "components": [
            {"type": "Text"},
            {"type": "ZendriGameplay.ResourcesWidget", "m_currentValue": "Delivered", "m_resource": "game_bank",
             "m_resourcePrefix": "", "m_resourceSuffix": " pts", "m_valueInterpSpeed": 1, "m_valueDelay": 0.05}]}
    ]})";
    TestEngine engine(dir.m_path);
    engine->Store().SetString("Bank", "2500");
    SimpleBank::Instance(); // the wallet the widget shows, made as the main scene makes it
    ResourcesManager::Instance()->RegisterResource("game_bank");
    engine->LoadScene("Counters", platform::LoadMode::SINGLE);
    engine.Frames(1);

    auto* coins = engine->FindFirstComponent<CoinWidget>();
    auto* delivered = engine->FindFirstComponent<ResourcesWidget>();
    // Stops the test here if either widget was not created, since the lines below dereference
    // both.
    ASSERT_TRUE(coins && delivered);
    EXPECT_FLOAT_EQ(coins->m_valueDelay, 0.05f);
    EXPECT_EQ(coins->m_currentMoney->GetText(), "$2,500 total");
    ResourcesManager::Instance()->Add("game_bank", 1200);
    // A speed of 1 makes the whole change in one step, and the delay of 0.05 s passes well within
    // these ten frames.
    engine.Frames(10);
    EXPECT_EQ(delivered->m_currentValue->GetText(), "1,200 pts");
}

} // namespace
