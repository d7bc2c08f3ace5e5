#pragma once

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <limits>
#include <vector>

namespace platform
{
class Engine;
class Object;
class PhysicsWorld;
} // namespace platform

// Where a crowd can walk in a level, found by ray casts against its static colliders: a grid of
// columns, each holding one node per standing surface (floor, ramp, upper floor), linked to the
// nodes of the eight neighbouring columns that a person can step to without passing through
// anything. Ramps and upper floors are simply surfaces whose heights link up.
class NavGrid
{
public:
    static constexpr float UNREACHABLE = std::numeric_limits<float>::infinity();
    static constexpr int NONE = -1;

    struct Settings
    {
        float m_cellSize = 0.5f;
        // Highest rise between two neighbouring cells that is still walked, not climbed.
        float m_maxStep = 0.45f;
        // Free height a person needs above a surface.
        float m_clearance = 1.6f;
        // Height above the surface at which a step between two cells is checked for obstacles.
        float m_probeHeight = 0.5f;
        // Steepest surface that is stood on (the y of its normal).
        float m_minNormalY = 0.7f;
        // Extra cost per missing link of a node, so paths keep off walls and edges.
        float m_edgePenalty = 0.35f;
    };

    struct Bounds
    {
        glm::vec3 m_min{0.0f};
        glm::vec3 m_max{0.0f};
        bool IsEmpty() const { return m_max.x <= m_min.x || m_max.z <= m_min.z; }
    };

    struct Node
    {
        glm::vec3 m_position{0.0f}; // on the surface, at the middle of its cell
        std::array<int, 8> m_links{NONE, NONE, NONE, NONE, NONE, NONE, NONE, NONE};
        std::array<float, 8> m_linkCosts{}; // StepCost of each link, priced once the grid is built
        float m_costFactor = 1.0f;
    };

    // Casts rays inside bounds against the static, non-trigger colliders on the mask's layers
    // (bodies are looked through: they move, the level does not).
    static NavGrid Build(platform::PhysicsWorld& world, const Bounds& bounds, uint32_t layerMask,
                         const Settings& settings);
    static NavGrid Build(platform::PhysicsWorld& world, const Bounds& bounds, uint32_t layerMask)
    {
        return Build(world, bounds, layerMask, Settings{});
    }
    // Most columns a grid has along x or z, and the highest it reaches above its lowest surface,
    // whatever the bounds asked for: a mistyped coordinate makes a poor grid, not an exhausted machine.
    static constexpr int MAX_COLUMNS_PER_SIDE = 400;
    static constexpr float MAX_HEIGHT = 100.0f;

    // The box around the static box colliders under the given roots.
    static Bounds StaticBounds(const std::vector<platform::Object*>& roots);
    // The same for the colliders that reach into area seen from above, cut to it there: what lies
    // beyond the level's boundary, however far off, stays out of the grid.
    static Bounds StaticBounds(const std::vector<platform::Object*>& roots, const Bounds& area);
    // The grid the bot walks in a loaded level: over its invisible walls (over everything static
    // when it has none), against what stays put.
    static NavGrid ForLevel(platform::Engine& engine, const std::vector<platform::Object*>& roots);

    size_t NodeCount() const { return m_nodes.size(); }
    const Node& GetNode(int index) const { return m_nodes[static_cast<size_t>(index)]; }
    const Bounds& GetBounds() const { return m_bounds; }

    // The node a person at point stands on or next to: the nearest node of the surfaces at most
    // maxBelow under the point (and a little above it), within maxHorizontal. NONE when there is none.
    int NodeNear(const glm::vec3& point, float maxHorizontal = 1.5f, float maxBelow = 3.0f) const;
    // The node from which a person best reaches point: of the nodes within reach horizontally whose
    // surface is at most maxBelow under the point (and a little above it), the one with the least
    // path cost (costs as CostsFrom gives them) plus a little for every unit off the point. NONE
    // when none of them can be reached.
    int BestNodeToReach(const std::vector<float>& costs, const glm::vec3& point, float reach,
                        float maxBelow) const;
    // Of the four straight sides of a node that have no step to a neighbour (a wall, a counter), the
    // one facing most along direction, as a unit vector on the ground; zero when no such side faces
    // that way at all.
    glm::vec3 BlockedSideToward(int node, const glm::vec3& direction) const;
    // Whether a body of the given half width walks straight from a to b (points on the ground): along
    // its middle and both its edges every cell passed has a surface linked to the one before. Read
    // from the grid alone, so asking changes nothing in the physics world.
    bool WalksStraight(const glm::vec3& a, const glm::vec3& b, float halfWidth) const;
    // A*: the nodes from start to goal, both included; empty when goal cannot be reached.
    std::vector<int> FindPath(int start, int goal) const;
    // Path cost from start to every node (Dijkstra); UNREACHABLE where no path leads.
    std::vector<float> CostsFrom(int start) const;
    float StepCost(int from, int to) const;

private:
    // The phases of Build, in order.
    void FitColumnsToTheCaps();
    void FindSurfaces(platform::PhysicsWorld& world, uint32_t layerMask);
    void LinkNeighbours(platform::PhysicsWorld& world, uint32_t layerMask, bool diagonals);
    void WeighEdges();
    void PriceLinks();
    int StepTarget(const Node& node, int nx, int nz, float maxStep) const;
    bool ClearBetween(platform::PhysicsWorld& world, uint32_t layerMask, const Node& a, const Node& b) const;

    int ColumnIndex(int x, int z) const { return z * m_columnsX + x; }
    glm::vec2 ColumnCentre(int x, int z) const;

    Settings m_settings;
    Bounds m_bounds;
    int m_columnsX = 0;
    int m_columnsZ = 0;
    std::vector<Node> m_nodes;
    // Nodes of column c are m_nodes[m_columnStart[c] .. m_columnStart[c + 1]).
    std::vector<int> m_columnStart;
};
