/*
 * Runs the tally corner in a test engine and measures it in frames. Items are handed to the corner
 * inactive, each with a price and a scale, then TallyObjects starts the show and the engine is
 * stepped while the corner works through its list. The event handlers are plain functions, so they
 * leave what they see in file-level variables, which the parameterised test reads afterwards. The
 * other tests look at the items and the stand directly.
 */
#include "game/shop/Tally.h"
#include "TestEngine.h"
#include "game/events/GameplayEvents.h"
#include "platform/data/DataLoader.h"

#include <gtest/gtest.h>

namespace
{
struct Shown
{
    int m_price;
    int m_size;
    uint64_t m_frame;
};
std::vector<Shown> s_shown;
uint64_t s_finishedFrame = 0;
// The events carry no engine, so this must be set before the first notice arrives.
platform::Engine* s_engine = nullptr;
void OnShown(int price, int size)
{
    s_shown.push_back({price, size, s_engine->GetTime().FrameCount()});
}
void OnFinished()
{
    s_finishedFrame = s_engine->GetTime().FrameCount();
}

struct TallyCase
{
    int m_items;
    int m_framesPerItem; // at 60 frames per second
};
class Tally : public ::testing::TestWithParam<TallyCase>
{
};
} // namespace

// Each item is shown for min(0.5 s, 3 s / n), then one more slot passes before the finish; every
// notice carries the same n; the shown items are destroyed and the list is left empty.
TEST_P(Tally, ShowsEveryItemInItsSlotThenFinishes)
{
    const TallyCase c = GetParam();
    TestEngine e;
    s_engine = &*e;
    GameplayEvents::TallyElementShowed.Subscribe(&OnShown);
    GameplayEvents::TallyFinished.Subscribe(&OnFinished);
    platform::Object* cornerObject = e->CreateObject("Corner");
    platform::Object* container = e->CreateObject("Container", &cornerObject->GetTransform());
    container->GetTransform().SetLocalPosition({0, 2, 0});
    auto* corner = cornerObject->AddComponent<TallyCorner>();
    corner->m_container = &container->GetTransform();
    // The tally destroys the items, and a Ref to a destroyed object tests false, which the check
    // at the end relies on.
    std::vector<platform::Ref<platform::Object>> items;
    for (int i = 0; i < c.m_items; ++i)
    {
        platform::Object* item = e->CreateObject("Item");
        item->GetTransform().SetPosition({10.0f + i, 0, 0});
        item->SetActive(false);
        corner->AddObjectToTallyLIst(*item, 10 * (i + 1), glm::vec3(1.0f));
        items.emplace_back(item);
    }
    e.Frames(1);
    // Read right before the call because the first item is shown inside TallyObjects, not a frame
    // later: its expected offset is 0.
    const uint64_t start = e->GetTime().FrameCount();
    corner->TallyObjects();
    if (c.m_items > 0)
    {
        EXPECT_TRUE(items[0]->IsActiveSelf());
        EXPECT_EQ(items[0]->GetTransform().Position(), glm::vec3(0, 2, 0));
    }
    // The longest case is six items, (6 + 1) × 30 = 210 frames, so the limit of 600 is reached
    // only when the finish never comes.
    ASSERT_TRUE(e.RunUntil([] { return s_finishedFrame != 0; }, 600));
    ASSERT_EQ(static_cast<int>(s_shown.size()), c.m_items);
    for (int i = 0; i < c.m_items; ++i)
    {
        EXPECT_EQ(s_shown[i].m_price, 10 * (i + 1));
        EXPECT_EQ(s_shown[i].m_size, c.m_items);
        EXPECT_EQ(s_shown[i].m_frame - start, static_cast<uint64_t>(i * c.m_framesPerItem));
    }
    // With ten items the last is shown at 9 × 18 = 162, its slot ends at 180 and the finish
    // follows at 11 × 18 = 198.
    EXPECT_EQ(s_finishedFrame - start, static_cast<uint64_t>((c.m_items + 1) * c.m_framesPerItem));
    e.Frames(1);
    for (const auto& item : items)
        EXPECT_FALSE(item);
    EXPECT_TRUE(corner->ObjectsToTally().empty());
    GameplayEvents::TallyElementShowed.Unsubscribe(&OnShown);
    GameplayEvents::TallyFinished.Unsubscribe(&OnFinished);
}
// Six items is where the two limits meet: 3 s / 6 = 0.5 s, or 30 frames. Ten get 0.3 s, or 18
// frames, and twelve 0.25 s, or 15. With no items one slot of 0.5 s still passes before the
// finish.
INSTANTIATE_TEST_SUITE_P(Counts, Tally,
                         ::testing::Values(TallyCase{0, 30}, TallyCase{6, 30}, TallyCase{10, 18},
                                           TallyCase{12, 15}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Items shrink on their way into the bin; each is shown at the scale it had when it started, under a
// container of any scale.
TEST(TallyScale, ShowsEveryItemAtItsOriginalScale)
{
    TestEngine e;
    platform::Object* cornerObject = e->CreateObject("Corner");
    platform::Object* container = e->CreateObject("Container", &cornerObject->GetTransform());
    container->GetTransform().SetLocalScale(glm::vec3(0.5f));
    auto* corner = cornerObject->AddComponent<TallyCorner>();
    corner->m_container = &container->GetTransform();
    const glm::vec3 originals[] = {{2, 2, 2}, {1, 3, 0.5f}};
    std::vector<platform::Ref<platform::Object>> items;
    for (const glm::vec3& original : originals)
    {
        platform::Object* item = e->CreateObject("Item");
        // The item now has a quarter of its size, so the check below passes only if the tally
        // applies the scale handed over with it.
        item->GetTransform().SetLocalScale(original * 0.25f); // shrunk in flight
        item->SetActive(false);
        corner->AddObjectToTallyLIst(*item, 10, original);
        items.emplace_back(item);
    }
    corner->TallyObjects();
    for (size_t i = 0; i < items.size(); ++i)
    {
        ASSERT_TRUE(items[i]);
        EXPECT_EQ(items[i]->GetTransform().LocalScale(), originals[i]) << "item " << i;
        // The next item is checked as soon as this one is destroyed. Two items get 0.5 s each, so
        // 60 frames cover a 30-frame slot with room to spare.
        e.RunUntil([&] { return !items[i]; }, 60);
    }
}

// The level kit's corner keeps its stand out of sight through the level; it comes up with the first
// item the tally shows, under it.
TEST(TallyStand, TheCornerShowsItsStandOnlyOnceTheTallyShowsAnItem)
{
    TestEngine e;
    platform::Object* cornerObject = e->Instantiate(*e->Data().LoadTemplate("Level/TallyCorner"));
    auto* corner = cornerObject->GetComponent<TallyCorner>();
    platform::Transform* stand = cornerObject->GetTransform().Find("Display/Podium");
    ASSERT_NE(stand, nullptr);
    e.Frames(30);
    // Asked through the hierarchy, so the stand also counts as hidden when a parent is the
    // inactive one.
    EXPECT_FALSE(stand->GetObject().IsActiveInHierarchy()) << "nothing on it during the level";
    platform::Object* item = e->CreateObject("Item");
    item->SetActive(false);
    corner->AddObjectToTallyLIst(*item, 10, glm::vec3(1.0f));
    corner->TallyObjects();
    e.Frames(2);
    EXPECT_TRUE(stand->GetObject().IsActiveInHierarchy());
    EXPECT_LT(stand->Position().y, item->GetTransform().Position().y) << "under the item";
}
