#include "sdk/SceneSingleton.h"
#include "TestEngine.h"

#include <gtest/gtest.h>

namespace
{
class Manager : public ZendriCore::SceneSingleton<Manager>
{
public:
    static inline int s_inits = 0;
    void Init() override { ++s_inits; }
};

// Supplies its own creation step, so only the accessor registers and initialises it.
class OwnCreation : public ZendriCore::SceneSingleton<OwnCreation>
{
public:
    static inline int s_inits = 0;
    static inline int s_creates = 0;
    void Init() override { ++s_inits; }

protected:
    // Does not call the base step, so creation alone leaves the component unregistered and Init
    // waiting for the accessor.
    void OnCreate() override { ++s_creates; }
};

namespace Kit
{
class Named : public ZendriCore::SceneSingleton<Named>
{
};
} // namespace Kit
} // namespace

TEST(SceneSingleton, FirstCreatedIsTheInstanceTheSecondRemovesItselfAndInitRunsOnce)
{
    TestEngine e;
    platform::Object* a = e->CreateObject("A");
    platform::Object* b = e->CreateObject("B");
    Manager* first = a->AddComponent<Manager>();
    Manager* second = b->AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), first);
    // Both outcomes count as removal: no component returned at all, or one that is no longer on
    // its object.
    EXPECT_TRUE(second == nullptr || b->GetComponent<Manager>() == nullptr);
    EXPECT_NE(e->FindObject("B"), nullptr) << "only the component goes, not its object";
    EXPECT_EQ(Manager::s_inits, 1);
    EXPECT_FALSE(Manager::IsTemporaryInstance());
    // Kept across loads: a single-mode load does not take it away.
    e->LoadScene("Template", platform::LoadMode::SINGLE);
    e.Frames(2);
    EXPECT_EQ(Manager::Instance(), first);
    // B was not kept, so its absence proves that the load really cleared the scene that the first
    // instance survived.
    EXPECT_EQ(e->FindObject("B"), nullptr);
}

TEST(SceneSingleton, AccessorCreatesANamedObjectWhenThereIsNone)
{
    TestEngine e;
    // Registered before the accessor runs, as the object it creates is expected to carry this
    // registered name.
    e->Types().Component<Kit::Named>("Kit.Named");
    Kit::Named* created = Kit::Named::Instance();
    ASSERT_NE(created, nullptr);
    EXPECT_TRUE(Kit::Named::IsTemporaryInstance());
    EXPECT_EQ(created->GetObject().Name(), "Kit.Named");
    // The created instance is found again instead of a second one being made.
    EXPECT_EQ(Kit::Named::Instance(), created);

    Manager* m = Manager::Instance();
    EXPECT_EQ(Manager::s_inits, 1);
    // Destroyed later: the next use finds or makes another, without a second Init.
    e->DestroyImmediate(m);
    Manager* again = Manager::Instance();
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, m);
    EXPECT_EQ(Manager::s_inits, 1);
}

TEST(SceneSingleton, OwnCreationStepMeansInitOnFirstUse)
{
    TestEngine e;
    OwnCreation* placed = e->CreateObject("Placed")->AddComponent<OwnCreation>();
    EXPECT_EQ(OwnCreation::s_creates, 1);
    EXPECT_EQ(OwnCreation::s_inits, 0);
    EXPECT_EQ(OwnCreation::Instance(), placed);
    // The accessor found the placed component and gave it the Init that creation had left out.
    EXPECT_EQ(OwnCreation::s_inits, 1);
}

TEST(SceneSingleton, AfterQuitTheAccessorCreatesNothing)
{
    TestEngine e;
    Manager::Instance(); // registered and live
    e.Frames(1);
    e->SendAppQuit();
    // The live instance is still returned after the quit; destroying it leaves the accessor with
    // nothing to find.
    e->DestroyImmediate(Manager::Instance());
    // Counted after the destruction, so an object made by the next accessor call would show as one
    // more.
    size_t objects = e->ObjectCount();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(e->ObjectCount(), objects);
}

namespace
{
class Found : public ZendriCore::SceneSingleton<Found>
{
};
} // namespace

// Finding never makes one: null before it is made, the made one after, and what it found is what the
// making access gives too.
TEST(SceneSingleton, ExistingFindsButNeverCreates)
{
    TestEngine e;
    e->Types().Component<Found>("Found");
    EXPECT_EQ(Found::Existing(), nullptr);
    EXPECT_EQ(e->FindFirstComponent<Found>(), nullptr) << "looking made nothing";
    Found* made = e->CreateObject("Found")->AddComponent<Found>();
    EXPECT_EQ(Found::Existing(), made);
    EXPECT_EQ(Found::Instance(), made);
}
