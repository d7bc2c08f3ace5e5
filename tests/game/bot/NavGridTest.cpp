#include "game/bot/NavGrid.h"
#include "TestEngine.h"
#include "game/crowd/SceneryHelpers.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

namespace
{
// A small shop built in code: static boxes on the level's layers, a real physics world.
struct Fixture
{
    TestEngine m_engine;
    std::vector<platform::Object*> m_roots;

    platform::Object* Box(const char* name, glm::vec3 centre, glm::vec3 size, const char* layer = "Wall",
                          glm::quat rotation = glm::quat(1, 0, 0, 0))
    {
        platform::Object* o = m_engine->CreateObject(name);
        o->SetLayer(m_engine->Layers().NameToLayer(layer));
        o->GetTransform().SetPositionAndRotation(centre, rotation);
        o->AddComponent<platform::BoxCollider>()->SetSize(size);
        m_roots.push_back(o);
        return o;
    }
    // A 30 x 30 floor whose top is at y = 0.
    void Floor() { Box("Floor", glm::vec3(0, -0.5f, 0), glm::vec3(30, 1, 30), "Floor"); }

    NavGrid Grid()
    {
        m_engine.Frames(1);
        auto& world = *m_engine->FindSystem<platform::PhysicsWorld>();
        const uint32_t mask = m_engine->Layers().Mask({"Default", "Floor", "Wall"});
        return NavGrid::Build(world, NavGrid::StaticBounds(m_roots), mask);
    }
};

float PathLength(const NavGrid& grid, const std::vector<int>& path)
{
    float length = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        length += glm::length(grid.GetNode(path[i]).m_position - grid.GetNode(path[i - 1]).m_position);
    return length;
}
} // namespace

TEST(NavGrid, PathGoesAroundAThinWallThatNoCellCentreFallsOn)
{
    Fixture f;
    f.Floor();
    // 0.2 thick along z = 0, between the cell centres at -0.25 and 0.25: only the step probes see it.
    f.Box("Wall", glm::vec3(0, 1, 0), glm::vec3(12, 2, 0.2f));
    NavGrid grid = f.Grid();
    const int start = grid.NodeNear(glm::vec3(0, 0, -5));
    const int goal = grid.NodeNear(glm::vec3(0, 0, 5));
    ASSERT_NE(start, NavGrid::NONE);
    ASSERT_NE(goal, NavGrid::NONE);

    // No link anywhere crosses the wall.
    for (size_t n = 0; n < grid.NodeCount(); ++n)
        for (int m : grid.GetNode(static_cast<int>(n)).m_links)
        {
            if (m == NavGrid::NONE)
                continue;
            const glm::vec3 a = grid.GetNode(static_cast<int>(n)).m_position, b = grid.GetNode(m).m_position;
            if ((a.z < 0.0f) != (b.z < 0.0f))
            {
                EXPECT_GT(std::min(std::abs(a.x), std::abs(b.x)), 6.0f) << "link through the wall";
            }
        }

    const std::vector<int> path = grid.FindPath(start, goal);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), start);
    EXPECT_EQ(path.back(), goal);
    float widest = 0.0f;
    for (int n : path)
        widest = std::max(widest, std::abs(grid.GetNode(n).m_position.x));
    EXPECT_GT(widest, 6.0f);
    // Around the end of the wall, a little further for keeping off it, and no detour beyond that.
    const float around = 2.0f * std::sqrt(36.0f + 25.0f);
    EXPECT_GT(PathLength(grid, path), around - 0.5f);
    EXPECT_LT(PathLength(grid, path), around + 4.0f);
    // Dijkstra and A* agree on what the path costs.
    float cost = 0.0f;
    for (size_t i = 1; i < path.size(); ++i)
        cost += grid.StepCost(path[i - 1], path[i]);
    EXPECT_NEAR(grid.CostsFrom(start)[static_cast<size_t>(goal)], cost, 1e-3f);
}

TEST(NavGrid, UpperFloorIsReachedByItsRampAndNotWithoutIt)
{
    struct Case
    {
        const char* m_what;
        float m_run; // 0: no ramp
        float m_thickness;
    };
    // The gentle one is a slab as the level generator lays it: its foot sinks into the floor, where a
    // downward ray that starts inside it sees only the floor below.
    const Case cases[] = {{"steep ramp", 8.0f, 0.2f},
                          {"gentle ramp, foot sunk into the floor", 11.0f, 0.3f},
                          {"no ramp", 0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const bool ramp = c.m_run > 0.0f;
        Fixture f;
        f.Floor();
        // An upper floor 3 high over z 6..10, its top on the same layer as the ground.
        f.Box("Upper", glm::vec3(0, 1.5f, 8), glm::vec3(8, 3, 4), "Floor");
        if (ramp)
        {
            // From the ground at z = 6 - run up to the upper floor's edge at z = 6.
            const float angle = std::atan2(3.0f, c.m_run);
            const glm::vec3 up(0, std::cos(angle), -std::sin(angle));
            f.Box("Ramp", glm::vec3(0, 1.5f, 6.0f - c.m_run * 0.5f) - up * (c.m_thickness * 0.5f),
                  glm::vec3(3, c.m_thickness, std::sqrt(c.m_run * c.m_run + 9.0f) + 0.1f), "Floor",
                  glm::angleAxis(-angle, glm::vec3(1, 0, 0)));
        }
        NavGrid grid = f.Grid();
        const int start = grid.NodeNear(glm::vec3(-8, 0, -8));
        // An item lying on the upper floor.
        const int goal = grid.NodeNear(glm::vec3(2, 3.3f, 8));
        ASSERT_NE(start, NavGrid::NONE);
        ASSERT_NE(goal, NavGrid::NONE);
        EXPECT_NEAR(grid.GetNode(goal).m_position.y, 3.0f, 0.05f);

        const std::vector<int> path = grid.FindPath(start, goal);
        const float cost = grid.CostsFrom(start)[static_cast<size_t>(goal)];
        if (!ramp)
        {
            EXPECT_TRUE(path.empty());
            EXPECT_EQ(cost, NavGrid::UNREACHABLE);
            continue;
        }
        ASSERT_FALSE(path.empty());
        EXPECT_TRUE(std::isfinite(cost));
        // Every step of the climb is on the ramp, and no step is higher than a stair.
        for (size_t i = 1; i < path.size(); ++i)
        {
            const glm::vec3 a = grid.GetNode(path[i - 1]).m_position, b = grid.GetNode(path[i]).m_position;
            EXPECT_LE(std::abs(b.y - a.y), 0.7f);
            if (b.y > 0.1f && b.y < 2.9f)
            {
                EXPECT_LT(std::abs(b.x), 1.6f) << "climbing off the ramp at z " << b.z;
            }
        }
    }
}

TEST(NavGrid, GoodsOnAShelfAreReachedFromTheFloorOnTheirOwnSide)
{
    Fixture f;
    f.Floor();
    // A double-sided shelf along x with its top at 0.86 and a divider up its middle, and a crate too
    // tall to reach over.
    f.Box("Shelf", glm::vec3(0, 0.43f, 0), glm::vec3(6, 0.86f, 1.2f), "Default");
    f.Box("Divider", glm::vec3(0, 1.36f, 0), glm::vec3(6, 1, 0.1f), "Default");
    f.Box("Crate", glm::vec3(8, 1.25f, 0), glm::vec3(1.2f, 2.5f, 1.2f), "Default");
    NavGrid grid = f.Grid();

    struct Case
    {
        const char* m_what;
        glm::vec3 m_from;
        glm::vec3 m_item;
        float m_side; // sign of z of the place to stand on; 0: out of reach
    };
    const Case cases[] = {
        {"near side, walked up to", {0, 0, 5}, {1, 1.04f, 0.34f}, 1.0f},
        {"far side, walked round to", {0, 0, -5}, {1, 1.04f, 0.34f}, 1.0f},
        {"the other row of the shelf", {0, 0, 5}, {-1, 1.04f, -0.34f}, -1.0f},
        {"on top of the tall crate", {0, 0, 5}, {8, 2.7f, 0}, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        const std::vector<float> costs = grid.CostsFrom(grid.NodeNear(c.m_from));
        const int stand = grid.BestNodeToReach(costs, c.m_item, 1.0f, 1.6f);
        if (c.m_side == 0.0f)
        {
            EXPECT_EQ(stand, NavGrid::NONE);
            continue;
        }
        ASSERT_NE(stand, NavGrid::NONE);
        const glm::vec3 p = grid.GetNode(stand).m_position;
        EXPECT_NEAR(p.y, 0.0f, 0.05f) << "stands on the floor, not on the shelf";
        EXPECT_GT(p.z * c.m_side, 0.6f) << "beside the shelf on the item's side";
        EXPECT_LT(std::hypot(p.x - c.m_item.x, p.z - c.m_item.z), 1.0f);
        // Up against the shelf: the side towards the item has no step, and that is its face.
        EXPECT_EQ(grid.BlockedSideToward(stand, c.m_item - p), glm::vec3(0, 0, -c.m_side));
    }
    // A body walks straight along the shelf's face, but not through the shelf, nor with one edge
    // over its end.
    EXPECT_TRUE(grid.WalksStraight(glm::vec3(-2.5f, 0, 1.5f), glm::vec3(2.5f, 0, 1.5f), 0.35f));
    EXPECT_FALSE(grid.WalksStraight(glm::vec3(0, 0, 3), glm::vec3(0, 0, -3), 0.35f));
    EXPECT_FALSE(grid.WalksStraight(glm::vec3(-3.2f, 0, 3), glm::vec3(-3.2f, 0, -3), 0.35f));
    EXPECT_TRUE(grid.WalksStraight(glm::vec3(-4.0f, 0, 3), glm::vec3(-4.0f, 0, -3), 0.35f));
    // Out in the open nothing blocks any side.
    const int open = grid.NodeNear(glm::vec3(0, 0, 6));
    EXPECT_EQ(grid.BlockedSideToward(open, glm::vec3(0, 0, -1)), glm::vec3(0.0f));
}

TEST(NavGrid, ItemBehindClosedWallsIsUnreachableAndBodiesDoNotBlock)
{
    Fixture f;
    f.Floor();
    // A closed pen around (8, 8), and a loose crate on the open floor.
    f.Box("North", glm::vec3(8, 1, 10), glm::vec3(4.4f, 2, 0.4f));
    f.Box("South", glm::vec3(8, 1, 6), glm::vec3(4.4f, 2, 0.4f));
    f.Box("East", glm::vec3(10, 1, 8), glm::vec3(0.4f, 2, 4.4f));
    f.Box("West", glm::vec3(6, 1, 8), glm::vec3(0.4f, 2, 4.4f));
    platform::Object* crate = f.Box("Crate", glm::vec3(-4, 0.5f, 0), glm::vec3(2, 1, 2), "Default");
    crate->AddComponent<platform::Rigidbody>()->SetMass(5.0f);
    NavGrid grid = f.Grid();

    const int start = grid.NodeNear(glm::vec3(-8, 0, 0));
    const int penned = grid.NodeNear(glm::vec3(8, 0.4f, 8));
    const int open = grid.NodeNear(glm::vec3(0, 0.4f, 0));
    ASSERT_NE(penned, NavGrid::NONE);
    const std::vector<float> costs = grid.CostsFrom(start);
    EXPECT_EQ(costs[static_cast<size_t>(penned)], NavGrid::UNREACHABLE);
    EXPECT_TRUE(grid.FindPath(start, penned).empty());
    // Straight through where the crate stands: the grid is of the level, not of what moves in it.
    const std::vector<int> path = grid.FindPath(start, open);
    ASSERT_FALSE(path.empty());
    EXPECT_LT(PathLength(grid, path), 8.5f);
}

// One mistyped number in a level: a piece moved or scaled a million units off. The grid covers the
// level's invisible walls and stays within its caps whatever the data says; where the floor inside
// the walls is still whole, it is still walked.
TEST(NavGrid, ALevelWithAPieceAMillionUnitsOffGetsABoundedGrid)
{
    const struct
    {
        const char* m_what;
        const char* m_piece; // which piece is changed
        glm::vec3 m_position;
        glm::vec3 m_scale;
        bool m_walkable;
    } cases[] = {
        {"shelf moved off", "Shelf", {1e6f, 1, 0}, {1, 1, 1}, true},
        {"shelf scaled out", "Shelf", {0, 1, 12}, {1e6f, 1, 1}, true},
        {"floor scaled deep", "Floor", {0, -0.5f, 0}, {1, 1e6f, 1}, false},
        {"boundary moved off", "East", {1e6f, 1, 0}, {1, 1, 1}, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_what);
        TestEngine e;
        platform::Object* level = e->CreateObject("Level");
        platform::Object* walls = e->CreateObject("Invisible Walls");
        walls->AddComponent<InvisibleWalls>();
        walls->GetTransform().SetParent(&level->GetTransform());
        auto box =
            [&](const char* name, platform::Object* parent, glm::vec3 at, glm::vec3 size, const char* layer)
        {
            platform::Object* o = e->CreateObject(name);
            o->SetLayer(e->Layers().NameToLayer(layer));
            o->GetTransform().SetParent(&parent->GetTransform());
            o->GetTransform().SetPosition(at);
            o->AddComponent<platform::BoxCollider>()->SetSize(size);
            if (name == std::string(c.m_piece))
            {
                o->GetTransform().SetPosition(c.m_position);
                o->GetTransform().SetLocalScale(c.m_scale);
            }
        };
        box("Floor", level, {0, -0.5f, 0}, {30, 1, 30}, "Floor");
        box("Shelf", level, {0, 1, 12}, {4, 2, 1}, "Default");
        box("North", walls, {0, 3, 15.5f}, {32, 6, 1}, "Default");
        box("South", walls, {0, 3, -15.5f}, {32, 6, 1}, "Default");
        box("East", walls, {15.5f, 3, 0}, {1, 6, 32}, "Default");
        box("West", walls, {-15.5f, 3, 0}, {1, 6, 32}, "Default");
        e.Frames(1);

        const NavGrid grid = NavGrid::ForLevel(*e, {level});
        const NavGrid::Bounds& b = grid.GetBounds();
        const float side = NavGrid::MAX_COLUMNS_PER_SIDE * NavGrid::Settings{}.m_cellSize;
        EXPECT_LE(b.m_max.x - b.m_min.x, side);
        EXPECT_LE(b.m_max.z - b.m_min.z, side);
        EXPECT_LE(b.m_max.y - b.m_min.y, NavGrid::MAX_HEIGHT);
        const int start = grid.NodeNear({-5, 0, -5});
        const int goal = grid.NodeNear({5, 0, 5});
        EXPECT_EQ(start != NavGrid::NONE && goal != NavGrid::NONE && !grid.FindPath(start, goal).empty(),
                  c.m_walkable);
        if (c.m_walkable)
            EXPECT_LE(b.m_max.x - b.m_min.x, 32.0f) << "the walls' width, not the stray piece's";
    }
}

// Asked for a grid a million units across, it builds one of the capped size around the middle.
TEST(NavGrid, HugeBoundsAreCappedAroundTheirMiddle)
{
    Fixture f;
    f.Floor();
    f.Box("Far", glm::vec3(1e6f, 1, 1e6f), glm::vec3(1, 2, 1));
    f.Box("Near", glm::vec3(-1e6f, 1, -1e6f), glm::vec3(1, 2, 1));
    NavGrid grid = f.Grid();
    const NavGrid::Bounds& b = grid.GetBounds();
    const float side = NavGrid::MAX_COLUMNS_PER_SIDE * NavGrid::Settings{}.m_cellSize;
    EXPECT_FLOAT_EQ(b.m_max.x - b.m_min.x, side);
    EXPECT_FLOAT_EQ(b.m_max.z - b.m_min.z, side);
    EXPECT_NE(grid.NodeNear({0, 0, 0}), NavGrid::NONE) << "the floor in the middle is in it";
}
