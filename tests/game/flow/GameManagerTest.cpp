#include "FlowFixture.h"
#include "game/economy/UpgradeManager.h"
#include "game/flow/Chunk.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Tally.h"
#include "platform/puppet/RagdollPuppet.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "sdk/RandomiseColour.h"

#include <set>

namespace
{
struct TargetCase
{
    int m_level;
    int64_t m_expected;
};
class LevelTarget : public FlowFixture, public ::testing::WithParamInterface<TargetCase>
{
};
} // namespace

// A total of 1234: 60 % truncated at the tutorial, 120 % at level 3, and past the table's end the
// last target holds instead of reading beyond it.
TEST_P(LevelTarget, IsThePercentOfTheLevelTotalTruncated)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, GetParam().m_level);
    Boot();
    EXPECT_EQ(Manager().LastLevelLoaded(), GetParam().m_level);
    GameplayEvents::SendPickupableValueEvent(static_cast<int>(1234 - Manager().LevelTotalValue()));
    EXPECT_EQ(Manager().LevelTargetValue(), GetParam().m_expected);
}
INSTANTIATE_TEST_SUITE_P(Levels, LevelTarget,
                         ::testing::Values(TargetCase{0, 740}, TargetCase{3, 1480}, TargetCase{6, 246800},
                                           TargetCase{9, 246800}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(FlowFixture, FirstRunShowsTheStartScreenInFrontEndWithTheTutorialLoaded)
{
    Boot();
    EXPECT_EQ(CurrentScreen(), GameScreenManager::ScreenID::START_SCREEN);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::FRONT_END);
    EXPECT_EQ(Manager().LastLevelLoaded(), 0);
    EXPECT_EQ(Manager().SizeOfMob(), 3);
    EXPECT_FALSE(Store().HasKey(GameManager::KEY_FTUE));
    EXPECT_EQ(Count("Leveloaded"), 1);
}

TEST_F(FlowFixture, StartGameOpensTheDoorsThenStartsPlayOneFrameLater)
{
    Boot();
    // The level completed during an earlier play: past its target.
    ZendriGameplay::ResourcesManager::Instance()->Add(GameManager::RESOURCE_SHOP_PROGRESS,
                                                      Manager().LevelTargetValue() + 1);
    ASSERT_TRUE(Manager().LevelComplete());
    s_events.clear();
    Manager().StartGame();
    EXPECT_TRUE(Manager().GameIsPlaying());
    EXPECT_FALSE(Manager().LevelComplete());
    EXPECT_EQ(s_events, std::vector<std::string>{"OpenFrontDoors"});
    m_engine->Frames(1);
    EXPECT_EQ(s_events, (std::vector<std::string>{"OpenFrontDoors", "GameStarted"}));
}

namespace
{
struct CheckCase
{
    int m_level;
    int64_t m_bankMinusTarget;
    bool m_complete;
    int m_levelAfter;
};
class CheckLevel : public FlowFixture, public ::testing::WithParamInterface<CheckCase>
{
};
} // namespace

// Past the tutorial the check only reads (equal to the target counts); the tutorial always
// completes at its end, even with nothing delivered, and advances the stored level.
TEST_P(CheckLevel, ComparesTheBankWithTheTargetOrCompletesTheTutorial)
{
    const CheckCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, c.m_level);
    Boot();
    ZendriGameplay::ResourcesManager::Instance()->OverrideValue(
        GameManager::RESOURCE_SHOP_PROGRESS, Manager().LevelTargetValue() + c.m_bankMinusTarget);
    Manager().CompleteTutorialAtItsEnd();
    EXPECT_EQ(Manager().CheckLevelComplete(), c.m_complete);
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), c.m_levelAfter);
    EXPECT_EQ(Store().GetInt(GameManager::KEY_LEVEL_COMPLETED, 0), c.m_level == 0 ? 1 : 0);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, CheckLevel,
                         ::testing::Values(CheckCase{2, 0, true, 2}, CheckCase{2, -1, false, 2},
                                           CheckCase{0, -1, true, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
std::vector<bool> s_ended;
void OnLevelEnded(bool completed)
{
    s_ended.push_back(completed);
}
class EndOfPlay : public FlowFixture, public ::testing::WithParamInterface<CheckCase>
{
};
} // namespace

// The end of play decides once: the tutorial completes whatever was delivered, a later level by its
// bank; the end is announced with the result and the level-complete screen shows what was decided.
TEST_P(EndOfPlay, DecidesTheLevelOnceAndTheCompleteScreenShowsIt)
{
    const CheckCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, c.m_level);
    Boot();
    ZendriGameplay::ResourcesManager::Instance()->OverrideValue(
        GameManager::RESOURCE_SHOP_PROGRESS, Manager().LevelTargetValue() + c.m_bankMinusTarget);
    s_ended.clear();
    GameplayEvents::LevelEnded.Subscribe(&OnLevelEnded);
    Manager().StartGame();
    m_engine->Frames(2);
    GameplayEvents::SendShowEndOfGameSequenceEvent();
    GameplayEvents::LevelEnded.Unsubscribe(&OnLevelEnded);
    EXPECT_EQ(s_ended, std::vector<bool>{c.m_complete});
    EXPECT_EQ(ZendriGameplay::GameProgressManager::Level(), c.m_levelAfter);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0);
    m_engine->Frames(2);
    auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->LevelCompleted(), c.m_complete);
    EXPECT_EQ(Count("LevelComplete"), c.m_level == 0 ? 1 : 0) << "the screen only asks";
}
INSTANTIATE_TEST_SUITE_P(Cases, EndOfPlay,
                         ::testing::Values(CheckCase{2, 0, true, 2}, CheckCase{2, -1, false, 2},
                                           CheckCase{0, -1, true, 1}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
struct BankCase
{
    int64_t m_shopping;
    int m_levelCompleted;
    int64_t m_bankAfter;
    int64_t m_progressAfter;
};
class StartScreenBanking : public FlowFixture, public ::testing::WithParamInterface<BankCase>
{
};
} // namespace

TEST_P(StartScreenBanking, BanksTheLastRunOnceAndClearsProgressOnlyAfterACompletedLevel)
{
    const BankCase c = GetParam();
    KeyValueStoreExtension::SetLong(Store(), ZendriGameplay::SimpleBank::PREFS_BANK, 1000);
    SeedResource(GameManager::RESOURCE_CURRENT_SHOPPING, c.m_shopping);
    SeedResource(GameManager::RESOURCE_SHOP_PROGRESS, 400);
    Store().SetInt(GameManager::KEY_LEVEL_COMPLETED, c.m_levelCompleted);
    Boot();
    EXPECT_EQ(Bank(), c.m_bankAfter);
    EXPECT_EQ(Resource(GameManager::RESOURCE_CURRENT_SHOPPING), 0);
    EXPECT_EQ(Resource(GameManager::RESOURCE_SHOP_PROGRESS), c.m_progressAfter);
    EXPECT_EQ(Store().GetInt(GameManager::KEY_LEVEL_COMPLETED, 0), 0);
}
INSTANTIATE_TEST_SUITE_P(Cases, StartScreenBanking,
                         ::testing::Values(BankCase{0, 0, 1000, 400}, BankCase{250, 1, 1250, 0},
                                           BankCase{250, 0, 1250, 400}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

namespace
{
// Runs play to the level-complete screen with landed items of the given values.
class LevelCompleteFlow : public FlowFixture
{
protected:
    LevelCompleteScreen* EndLevelWith(const std::vector<int>& values)
    {
        Boot();
        GameplayEvents::SendPickupableValueEvent(1000); // the level's items, until they report themselves
        Manager().StartGame();
        m_engine->Frames(2);
        for (int value : values)
        {
            platform::Object* item = Engine().CreateObject("Item");
            item->SetActive(false); // landed items wait hidden in the bin
            Manager().RegisterTallyObject(*item, value, glm::vec3(1.0f));
        }
        GameplayEvents::SendShowEndOfGameSequenceEvent();
        auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
        EXPECT_NE(screen, nullptr);
        return screen;
    }
    // Runs until the screen offers continue: after the tally, its result and the truck's leaving.
    bool RunToContinue(LevelCompleteScreen& screen)
    {
        m_engine->Frames(1); // the screen hides its button when it starts
        return m_engine->RunUntil([&] { return screen.m_continueButton->IsActiveSelf(); }, 900);
    }
    std::set<std::string> LabelTexts()
    {
        std::set<std::string> texts;
        for (TallyText* label : Engine().FindAllComponents<TallyText>())
            texts.insert(label->m_tallytext->GetText());
        return texts;
    }
};
} // namespace

TEST_F(LevelCompleteFlow, CountsUpThePricesWithAGrowingTotalThenOffersContinue)
{
    LevelCompleteScreen* screen = EndLevelWith({10, 20, 30});
    ASSERT_NE(screen, nullptr);
    platform::ui::Text* total = screen->m_tallyText.Get();
    std::set<std::string> labels;
    std::vector<float> scales;
    ASSERT_TRUE(m_engine->RunUntil(
        [&]
        {
            for (const std::string& t : LabelTexts())
                labels.insert(t);
            const float s = total->GetTransform().LocalScale().x;
            if (scales.empty() || scales.back() != s)
                scales.push_back(s);
            return Count("TallyFinished") == 1 && total->GetText() == "$60";
        },
        600));
    EXPECT_EQ(labels, (std::set<std::string>{"$10", "$20", "$30"}));
    ASSERT_EQ(scales.size(), 3u);
    EXPECT_FLOAT_EQ(scales[1], 1.0f + 1.0f / 3.0f);
    EXPECT_FLOAT_EQ(scales[2], 1.0f + 2.0f / 3.0f);
    EXPECT_EQ(Count("TallyElementShowed 20/3"), 1);
    ASSERT_TRUE(RunToContinue(*screen));
    // Level 0 counts as complete: the badge shows.
    EXPECT_TRUE(screen->m_superMarketComplete->IsActiveSelf());
}

namespace
{
// Where a label's lines are drawn, in canvas units.
platform::ui::Rect Drawn(const platform::ui::Text& text)
{
    platform::ui::Placement placement = text.GetRectTransform().GetPlacement();
    placement.m_rect = text.Layout().m_bounds;
    return placement.CanvasBounds();
}
std::string Shown(const platform::ui::Rect& r)
{
    return "(" + std::to_string(r.m_min.x) + ", " + std::to_string(r.m_min.y) + ")-(" +
           std::to_string(r.m_max.x) + ", " + std::to_string(r.m_max.y) + ")";
}
bool Overlap(const platform::ui::Rect& a, const platform::ui::Rect& b)
{
    return a.m_min.x < b.m_max.x && b.m_min.x < a.m_max.x && a.m_min.y < b.m_max.y && b.m_min.y < a.m_max.y;
}
class TallyLayout : public LevelCompleteFlow, public ::testing::WithParamInterface<int>
{
};
} // namespace

// However many items are tallied, and so however quickly the prices come, no two floating prices
// are drawn over each other and none over the growing total, in any frame; every price, the total and
// the result's badge stay inside the card, and the badge, once shown, covers neither prices nor total.
TEST_P(TallyLayout, PricesOverlapNeitherEachOtherNorTheTotalAndStayInsideTheCard)
{
    LevelCompleteScreen* screen = EndLevelWith(std::vector<int>(GetParam(), 1500));
    ASSERT_NE(screen, nullptr);
    const platform::ui::Text* total = screen->m_tallyText.Get();
    auto boxOf = [&](const char* path)
    {
        platform::Transform* found = screen->GetTransform().Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found->GetObject().GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds();
    };
    const platform::ui::Rect card = boxOf("Card");
    auto inside = [&](const platform::ui::Rect& r)
    {
        return r.m_min.x >= card.m_min.x && r.m_max.x <= card.m_max.x && r.m_min.y >= card.m_min.y &&
               r.m_max.y <= card.m_max.y;
    };
    for (const char* badge : {"CompleteBadge", "MissBadge"})
        EXPECT_TRUE(inside(boxOf(badge))) << badge << " " << Shown(boxOf(badge)) << ", card " << Shown(card);
    int frames = 0;
    int mostAtOnce = 0;
    while (Count("TallyFinished") == 0 || Engine().FindAllComponents<TallyText>().size() > 0)
    {
        ASSERT_LT(++frames, 900);
        m_engine->Frames(1);
        std::vector<platform::ui::Rect> labels;
        for (TallyText* label : Engine().FindAllComponents<TallyText>())
            if (label->GetObject().IsActiveInHierarchy())
                labels.push_back(Drawn(*label->m_tallytext.Get()));
        mostAtOnce = std::max(mostAtOnce, static_cast<int>(labels.size()));
        const platform::ui::Rect totalRect = Drawn(*total);
        ASSERT_TRUE(inside(totalRect)) << "frame " << frames << ": total " << Shown(totalRect);
        std::vector<platform::ui::Rect> badges;
        for (platform::Object* badge : {screen->m_superMarketComplete.Get(), screen->m_missBadge.Get()})
            if (badge->IsActiveInHierarchy())
                badges.push_back(
                    badge->GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds());
        for (const platform::ui::Rect& badge : badges)
            ASSERT_FALSE(Overlap(badge, totalRect)) << "frame " << frames << ": total " << Shown(totalRect);
        for (size_t i = 0; i < labels.size(); ++i)
        {
            ASSERT_TRUE(inside(labels[i])) << "frame " << frames << ": label " << Shown(labels[i]);
            ASSERT_FALSE(Overlap(labels[i], totalRect))
                << "frame " << frames << ": label " << Shown(labels[i]) << ", total " << Shown(totalRect);
            for (const platform::ui::Rect& badge : badges)
                ASSERT_FALSE(Overlap(labels[i], badge))
                    << "frame " << frames << ": label " << Shown(labels[i]) << ", badge " << Shown(badge);
            for (size_t j = i + 1; j < labels.size(); ++j)
                ASSERT_FALSE(Overlap(labels[i], labels[j]))
                    << "frame " << frames << ": labels " << Shown(labels[i]) << " and " << Shown(labels[j]);
        }
    }
    EXPECT_GE(mostAtOnce, 2) << "the labels were there to be looked at";
}
INSTANTIATE_TEST_SUITE_P(Items, TallyLayout, ::testing::Values(3, 17, 60),
                         [](const auto& info) { return std::to_string(info.param) + "Items"; });

// A trip that delivered nothing still shows its total, "$0", with what to do next time.
TEST_F(LevelCompleteFlow, WithNothingDeliveredTheTotalSaysZeroWithWhatToDoAndContinueStillComes)
{
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 2);
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_NE(screen, nullptr);
    m_engine->Frames(1);
    EXPECT_FALSE(screen->m_continueButton->IsActiveSelf());
    EXPECT_FALSE(screen->m_emptyTripHint->IsActiveSelf());
    ASSERT_TRUE(RunToContinue(*screen));
    EXPECT_TRUE(screen->m_tallyText->GetObject().IsActiveSelf());
    EXPECT_EQ(screen->m_tallyText->GetText(), "$0");
    EXPECT_TRUE(screen->m_emptyTripHint->IsActiveSelf());
    EXPECT_FALSE(screen->m_superMarketComplete->IsActiveSelf()); // failed: no badge
    EXPECT_TRUE(screen->m_missBadge->IsActiveSelf());
}

namespace
{
struct OutcomeCase
{
    const char* m_name;
    int64_t m_keptPercent; // of the target, from earlier trips
    int64_t m_tripPercent; // of the target, delivered on this trip
    const char* m_title;   // the miss's title; nullptr for a completed shop
};
class TripOutcome : public LevelCompleteFlow, public ::testing::WithParamInterface<OutcomeCase>
{
};
} // namespace

// After the tally the screen says whether the shop was completed; when not, how close it came (a
// near miss from 85 %), what is still missing, and the progress with the kept part in its own bar.
TEST_P(TripOutcome, SaysWhetherTheShopWasCompletedAndWhatIsStillMissing)
{
    const OutcomeCase c = GetParam();
    Store().SetInt(ZendriGameplay::GameProgressManager::LEVEL_KEY, 2);
    LevelCompleteScreen* screen = EndLevelWith({100, 200});
    ASSERT_NE(screen, nullptr);
    const int64_t target = Manager().LevelTargetValue();
    ASSERT_GT(target, 1000);
    const int64_t kept = target * c.m_keptPercent / 100;
    const int64_t trip = target * (c.m_keptPercent + c.m_tripPercent) / 100 - kept;
    auto* resources = ZendriGameplay::ResourcesManager::Instance();
    resources->OverrideValue(GameManager::RESOURCE_SHOP_PROGRESS, kept + trip);
    resources->OverrideValue(GameManager::RESOURCE_CURRENT_SHOPPING, trip);
    ASSERT_TRUE(RunToContinue(*screen));

    EXPECT_EQ(screen->m_superMarketComplete->IsActiveSelf(), c.m_title == nullptr);
    EXPECT_EQ(screen->m_missBadge->IsActiveSelf(), c.m_title != nullptr);
    EXPECT_FALSE(screen->m_emptyTripHint->IsActiveSelf()) << "goods were delivered";
    if (!c.m_title)
        return;
    EXPECT_EQ(screen->m_missTitle->GetText(), c.m_title);
    EXPECT_EQ(screen->m_missDetail->GetText(), "$" + std::to_string(target - kept - trip) + " TO GO");
    EXPECT_NEAR(screen->m_missProgress->FillAmount(), float(kept + trip) / float(target), 1e-4f);
    EXPECT_NEAR(screen->m_missKept->FillAmount(), float(kept) / float(target), 1e-4f);
}
INSTANTIATE_TEST_SUITE_P(
    Cases, TripOutcome,
    ::testing::Values(OutcomeCase{"FarOff", 0, 40, LevelCompleteScreen::MISS_TITLE},
                      OutcomeCase{"KeptAndFarOff", 30, 20, LevelCompleteScreen::MISS_TITLE},
                      OutcomeCase{"NearMiss", 50, 40, LevelCompleteScreen::NEAR_MISS_TITLE},
                      OutcomeCase{"Completed", 60, 40, nullptr}),
    [](const auto& info) { return info.param.m_name; });

TEST_F(LevelCompleteFlow, ContinuePressedTwiceLeavesOnce)
{
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 120));
    s_events.clear();
    screen->ResetGame();
    screen->ResetGame();
    ASSERT_TRUE(m_engine->RunUntil(
        [&] { return CurrentScreen() == GameScreenManager::ScreenID::START_SCREEN; }, 120));
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("Leveloaded") == 1; }, 600));
    m_engine->Frames(120);
    EXPECT_EQ(Count("Leveloaded"), 1);
    EXPECT_EQ(Manager().GetGameState(), GameManager::GameState::FRONT_END);
}

// After continue the start screen comes with the next level: in no frame does it show without one.
TEST_F(LevelCompleteFlow, ContinueShowsTheStartScreenOnlyOnceTheNextLevelIsThere)
{
    LevelCompleteScreen* screen = EndLevelWith({});
    ASSERT_TRUE(m_engine->RunUntil([&] { return Count("TallyFinished") == 1; }, 120));
    screen->ResetGame();
    int frames = 0;
    while (CurrentScreen() != GameScreenManager::ScreenID::START_SCREEN)
    {
        ASSERT_LT(++frames, 600);
        m_engine->Frames(1);
    }
    EXPECT_NE(Engine().FindFirstComponent<ZendriGameplay::Chunk>(), nullptr) << "frame " << frames;
}

// The tally shows goods beside the loaded level's truck: a level's own corner wins over the main
// scene's, which stays the fallback for a level that brings none.
TEST_F(FlowFixture, TheTallyRunsInTheLoadedLevelsOwnCornerElseInTheMainScenes)
{
    auto levelOf = [](TallyCorner* corner)
    { return corner ? corner->GetObject().GetComponentInParent<ZendriGameplay::Chunk>() : nullptr; };
    Boot();
    ASSERT_NE(Manager().GetTallyCorner(), nullptr);
    EXPECT_NE(levelOf(Manager().GetTallyCorner()), nullptr);

    TempDir dir;
    std::filesystem::copy(AISLEMOB_DATA_DIR, dir.m_path / "data", std::filesystem::copy_options::recursive);
    std::filesystem::copy_file(dir.m_path / "data/scenes/Template.json",
                               dir.m_path / "data/scenes/supermarket8 - tutorial.json",
                               std::filesystem::copy_options::overwrite_existing);
    s_events.clear();
    m_engine.reset();
    m_engine = std::make_unique<TestEngine>(dir.m_path / "data");
    Boot();
    ASSERT_NE(Manager().GetTallyCorner(), nullptr);
    EXPECT_EQ(levelOf(Manager().GetTallyCorner()), nullptr);
    EXPECT_EQ(Manager().GetTallyCorner()->GetObject().Name(), "Tally Corner");
}

namespace
{
// The material of a follower's shirt, wherever its started puppet keeps the ragdoll.
const platform::render::Material* ShirtOf(const platform::Object& follower)
{
    const auto* puppet = follower.GetComponentInChildren<platform::puppet::RagdollPuppet>(true);
    const platform::Object& ragdoll = puppet && puppet->Ragdoll() ? *puppet->Ragdoll() : follower;
    const auto* picker = ragdoll.GetComponentInChildren<ZendriCore::RandomiseColour>(true);
    return picker ? picker->GetObject().GetComponent<platform::render::MeshRenderer>()->GetMaterial().get()
                  : nullptr;
}
bool Below(const platform::Transform& t, const platform::Transform& ancestor)
{
    for (const platform::Transform* p = t.Parent(); p; p = p->Parent())
        if (p == &ancestor)
            return true;
    return false;
}
} // namespace

// The end crowd is the play crowd: the followers in the shirts they wore, the leader in gold without
// its markers. Those the truck has room for ride in its bin, inside its walls, the whole way; the rest
// stand in its zone. Continue comes only once the truck has been seen driving off.
TEST_F(LevelCompleteFlow, TheEndCrowdRidesTheTruckInItsOwnColoursAndContinueComesOnceTheTruckHasLeft)
{
    Store().SetInt(UpgradeManager::EXPLOSION, 8); // ten followers
    Boot();
    Manager().StartGame();
    m_engine->Frames(2);
    std::vector<const platform::render::Material*> shirts;
    for (const auto& follower : Manager().Ragdolls())
        shirts.push_back(ShirtOf(*follower.Get()));
    ASSERT_EQ(shirts.size(), 10u);
    ASSERT_EQ(std::count(shirts.begin(), shirts.end(), nullptr), 0);
    ASSERT_GT(std::set<const platform::render::Material*>(shirts.begin(), shirts.end()).size(), 3u);

    GameplayEvents::SendShowEndOfGameSequenceEvent();
    auto* screen = dynamic_cast<LevelCompleteScreen*>(UI::ScreenManager::Instance()->GetCurrentScreen());
    ASSERT_NE(screen, nullptr);
    m_engine->Frames(3);
    DeliveryZone* zone = Manager().GetDeliveryZone();
    ASSERT_NE(zone, nullptr);
    platform::Transform* bin = zone->TruckTransform();
    const int riders = zone->EndSequenceSpawnPointCount();
    ASSERT_GE(riders, 3);
    ASSERT_LT(riders, 10);
    const std::vector<platform::Ref<platform::Object>> crowd = Manager().Ragdolls();
    ASSERT_EQ(crowd.size(), 10u);
    for (size_t i = 0; i < crowd.size(); ++i)
    {
        platform::Object& follower = *crowd[i].Get();
        EXPECT_EQ(ShirtOf(follower), shirts[i]) << "follower " << i;
        if (static_cast<int>(i) < riders)
            EXPECT_TRUE(Below(follower.GetTransform(), *bin->Parent())) << "follower " << i << " rides";
        else
            EXPECT_LT(glm::distance(follower.GetTransform().Position(), zone->GetTransform().Position()),
                      6.5f)
                << "follower " << i << " stands in the zone";
    }
    platform::Object* leader = Manager().Player();
    ASSERT_NE(leader, nullptr);
    EXPECT_TRUE(Below(leader->GetTransform(), *bin));
    int shown = 0, hidden = 0;
    for (const platform::Transform* part : leader->GetTransform().Children())
        (part->GetObject().IsActiveSelf() ? shown : hidden) += 1;
    EXPECT_EQ(shown, 1) << "the leader's body";
    EXPECT_GE(hidden, 2) << "its ring and marker";

    // Every drawn part of every rider stays inside the bin's walls until continue: nobody clips
    // through a side or falls off, while the truck stands and while it drives off.
    auto riderParts = [&]
    {
        std::vector<platform::Transform*> parts;
        for (int i = 0; i < riders; ++i)
            if (auto* puppet =
                    crowd[static_cast<size_t>(i)]->GetComponentInChildren<platform::puppet::RagdollPuppet>(
                        true))
                for (auto* mesh :
                     puppet->Ragdoll()->GetComponentsInChildren<platform::render::MeshRenderer>())
                    parts.push_back(&mesh->GetTransform());
        return parts;
    };
    const glm::vec3 start = zone->EndView()->Position(); // where the bin stands in place
    int frames = 0;
    while (!screen->m_continueButton->IsActiveSelf())
    {
        ASSERT_LT(++frames, 900);
        m_engine->Frames(1);
        for (platform::Transform* part : riderParts())
        {
            const glm::vec3 p = bin->InverseTransformPoint(part->Position());
            ASSERT_TRUE(std::abs(p.x) < 1.3f && std::abs(p.z) < 1.05f && p.y > -0.05f && p.y < 2.4f)
                << "frame " << frames << ": " << part->GetObject().Name() << " at (" << p.x << ", " << p.y
                << ", " << p.z << ") in the bin";
        }
    }
    EXPECT_GT(riderParts().size(), 10u);
    EXPECT_TRUE(zone->TruckIsDrivingOff());
    EXPECT_GT(glm::distance(bin->Position(), start),
              0.8f * DeliveryZone::DRIVE_OFF_SPEED * GameManager::DRIVE_OFF_SHOWN)
        << "the truck is seen well on its way";
    EXPECT_TRUE(screen->m_superMarketComplete->IsActiveSelf());
}
