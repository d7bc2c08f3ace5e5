/*
 * Checks a pool that hands out copies of a template and takes them back, from construction through
 * taking, returning and clearing. The fixture writes a template to a temporary folder, starts an
 * engine on it and places two parents apart, so that every test can build its own pool over the
 * same template. Idle copies wait inactive under the default parent; taking one activates it and
 * may move it, and returning it reverses both. Positions are compared with a small tolerance
 * because they pass through float transforms.
 */
#include "kit/Pool.h"
#include "TestEngine.h"
#include "platform/data/Registration.h"

#include <fstream>
#include <gtest/gtest.h>

using ZendriGameplay::Pool;

namespace
{
class Coin : public platform::Component
{
};
class Gem : public platform::Component
{
};

// Members are destroyed in reverse order, so the template reference and the engine go before the
// folder they were loaded from.
struct PoolFixture : ::testing::Test
{
    TempDir m_dir;
    std::unique_ptr<TestEngine> m_engine;
    platform::TemplateRef m_template;
    platform::Transform* m_home = nullptr;  // the pool's default parent
    platform::Transform* m_other = nullptr; // somewhere else to take elements to

    void SetUp() override
    {
        std::filesystem::create_directories(m_dir.m_path / "templates");
        // Gem is listed second: the element of a copy is the first listed component.
        std::ofstream(m_dir.m_path / "templates/Coin.json")
            << R"({"name": "Coin", "position": [1, 2, 3], "components": [{"type": "PoolTest.Coin"}, {"type": "PoolTest.Gem"}]})";
        // The names registered here are the ones the JSON gives as component types.
        m_engine = std::make_unique<TestEngine>(m_dir.m_path);
        (*m_engine)->Types().Component<Coin>("PoolTest.Coin");
        (*m_engine)->Types().Component<Gem>("PoolTest.Gem");
        m_template = (*m_engine)->Data().LoadTemplate("Coin");
        m_home = &(*m_engine)->CreateObject("Home")->GetTransform();
        // The two parents are offset on different axes, so a kept world position and a kept local
        // one give different numbers.
        m_home->SetPosition({10.0f, 0.0f, 0.0f});
        m_other = &(*m_engine)->CreateObject("Other")->GetTransform();
        m_other->SetPosition({0.0f, 5.0f, 0.0f});
    }
};

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}
} // namespace

TEST_F(PoolFixture, StartsWithIdleCopiesUnderItsDefaultParent)
{
    for (int size : {-1, 0, 3})
    {
        // A negative size counts as zero: -1 gives no copies, just as 0 does.
        Pool pool(false, m_template, size, m_home);
        const size_t expected = size > 0 ? static_cast<size_t>(size) : 0;
        EXPECT_EQ(pool.IdleCount(), expected);
        ASSERT_EQ(m_home->ChildCount(), expected);
        // Clearing and running a frame empties m_home, so the child count for the next size starts
        // from zero.
        pool.Clear();
        (*m_engine)->RunFrame();
    }
    Pool pool(false, m_template, 2, m_home);
    for (platform::Transform* child : m_home->Children())
    {
        EXPECT_EQ(child->GetObject().Name(), "Coin");
        EXPECT_FALSE(child->GetObject().IsActiveSelf());
        ExpectNear(child->LocalPosition(), {1.0f, 2.0f, 3.0f});
    }
}

TEST_F(PoolFixture, FixedSizeGivesOutOldestFirstAndNothingWhenEmpty)
{
    Pool pool(false, m_template, 2, m_home);
    Coin* a = pool.GetElement<Coin>();
    Coin* b = pool.GetElement<Coin>();
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_TRUE(a->GetObject().IsActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().Parent(), m_home);
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);

    // b goes back before a, so a queue gives b first, where a stack would give a.
    pool.ReturnElement(b);
    pool.ReturnElement(a);
    EXPECT_FALSE(b->GetObject().IsActiveSelf());
    EXPECT_EQ(pool.GetElement<Coin>(), b);
    EXPECT_EQ(pool.GetElement<Coin>(), a);
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
}

TEST_F(PoolFixture, DynamicSizeMakesANewCopyWhenEmpty)
{
    // With a size of zero even the first request has to make a copy.
    Pool pool(true, m_template, 0, m_home);
    Coin* made = pool.GetElement<Coin>(m_other, true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetObject().Name(), "Coin");
    EXPECT_EQ(made->GetTransform().Parent(), m_other);
    // Made under the default parent with the template's layout, then moved keeping its world place.
    ExpectNear(made->GetTransform().Position(), {11.0f, 2.0f, 3.0f});
    // The first copy is still out, so it must not be handed out twice.
    EXPECT_NE(pool.GetElement<Coin>(), made);
}

TEST_F(PoolFixture, TakingToAnotherParentKeepsWorldOrLocalPlacementAndReturningKeepsWorld)
{
    Pool pool(false, m_template, 2, m_home);
    Coin* world = pool.GetElement<Coin>(m_other, true);
    // Keeping the local position (1, 2, 3) under a parent at (0, 5, 0) gives (1, 7, 3) in the
    // world; keeping the world one gives 10 + 1 = 11 on x.
    Coin* local = pool.GetElement<Coin>(m_other, false);
    EXPECT_EQ(world->GetTransform().Parent(), m_other);
    ExpectNear(world->GetTransform().Position(), {11.0f, 2.0f, 3.0f});
    EXPECT_EQ(local->GetTransform().Parent(), m_other);
    ExpectNear(local->GetTransform().Position(), {1.0f, 7.0f, 3.0f});

    pool.ReturnElement(local);
    EXPECT_EQ(local->GetTransform().Parent(), m_home);
    ExpectNear(local->GetTransform().Position(), {1.0f, 7.0f, 3.0f});
    EXPECT_FALSE(local->GetObject().IsActiveSelf());
    // No parent given: the default one.
    Coin* again = pool.GetElement<Coin>(nullptr, true);
    // Both copies had been taken, so the one just returned is the only idle one.
    EXPECT_EQ(again, local);
    EXPECT_EQ(again->GetTransform().Parent(), m_home);
}

TEST_F(PoolFixture, AnElementAskedForAsAnotherTypeIsTakenOutAndAbsent)
{
    Pool pool(false, m_template, 1, m_home);
    // The copy carries a Gem too, but the element is its Coin.
    EXPECT_EQ(pool.GetElement<Gem>(), nullptr);
    // The copy leaves the queue before its type is matched, so a failed request still uses it up.
    EXPECT_EQ(pool.IdleCount(), 0u);
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
}

TEST_F(PoolFixture, ClearDestroysOnlyTheIdleElements)
{
    Pool pool(false, m_template, 3, m_home);
    platform::Ref<Coin> out = pool.GetElement<Coin>(m_other, true);
    // References are kept because they can be tested after the objects are destroyed, when plain
    // pointers would dangle.
    std::vector<platform::Ref<platform::Object>> idle;
    for (platform::Transform* child : m_home->Children())
        idle.emplace_back(&child->GetObject());
    ASSERT_EQ(idle.size(), 2u);

    pool.Clear();
    (*m_engine)->RunFrame();
    for (const auto& ref : idle)
        EXPECT_FALSE(ref);
    EXPECT_TRUE(out);
    EXPECT_EQ(pool.GetElement<Coin>(), nullptr);
}
