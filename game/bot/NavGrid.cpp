/*
 * Turns a level's static colliders into a walkable grid and answers route questions on it. Build
 * casts rays down through each column of cells, keeps the surfaces with room to stand on, links
 * neighbouring ones, weighs them by closeness to walls and edges, and stores a price for each
 * link; every stage reads what the one before wrote, so the order is fixed. Nodes lie in one
 * array, grouped by column, and m_columnStart marks where each column begins. Callers usually turn
 * a point into a node, then search over the stored prices. A grid without nodes answers with NONE,
 * false or empty results.
 */
#include "game/bot/NavGrid.h"

#include "game/crowd/SceneryHelpers.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/data/LayerTable.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

#include <algorithm>
#include <cmath>
#include <queue>

namespace
{
// Neighbour offsets; the first four are the straight ones, each diagonal k (4..7) is made of the
// straight ones DIAGONAL_PARTS[k - 4].
constexpr std::array<glm::ivec2, 8> OFFSETS{glm::ivec2{1, 0},  glm::ivec2{-1, 0}, glm::ivec2{0, 1},
                                            glm::ivec2{0, -1}, glm::ivec2{1, 1},  glm::ivec2{-1, 1},
                                            glm::ivec2{1, -1}, glm::ivec2{-1, -1}};
// Holds just directions 4 and 5, the diagonals LinkNeighbours looks ahead to: (1, 1) is made of 0
// and 2, (-1, 1) of 1 and 2. Directions 6 and 7 are filled in as the way back from those, so they
// are not looked up here.
constexpr std::array<std::array<int, 2>, 2> DIAGONAL_PARTS{{{0, 2}, {1, 2}}};

// Tied to the order of OFFSETS: entry 4, (1, 1), gives 7, (-1, -1), and entry 5, (-1, 1), gives 6,
// (1, -1). Reordering one table means reordering the other.
constexpr std::array<int, 8> OPPOSITE{1, 0, 3, 2, 7, 6, 5, 4};

int Opposite(int direction)
{
    return OPPOSITE[static_cast<size_t>(direction)];
}

// Counts casts rather than surfaces kept: steep or cramped surfaces and steps out of a collider
// use up the allowance too.
constexpr int MAX_SURFACES_PER_COLUMN = 12;
// How far a new ray starts past the last hit, so that it does not meet the same surface again.
constexpr float SKIN = 0.02f;

// The nearest static collider along a ray, looking through bodies and triggers.
bool CastStatic(platform::PhysicsWorld& world, glm::vec3 origin, const glm::vec3& direction, float length,
                uint32_t mask, platform::RaycastHit& hit)
{
    // At most 16 bodies are looked through; after that the ray counts as having met nothing. The
    // direction must have unit length, since hit distances are taken off the length left.
    for (int i = 0; i < 16 && length > 0.0f; ++i)
    {
        if (!world.Raycast(origin, direction, length, mask, hit, platform::PhysicsWorld::TriggerHits::IGNORE))
            return false;
        if (!hit.m_rigidbody)
            return true;
        // Go on just behind the body with what is left of the ray: with a length of 2 and a body
        // met at 0.5, a ray of 1.48 remains.
        origin = hit.m_point + direction * SKIN;
        length -= hit.m_distance + SKIN;
    }
    // On false, hit may still hold a body that was looked through, so callers must not read it.
    return false;
}

bool Finite(const glm::vec3& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// A body on any ancestor counts too, because a collider below a moving parent moves along with it.
bool HasBody(const platform::Object& object)
{
    for (const platform::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetObject().GetComponent<platform::Rigidbody>())
            return true;
    return false;
}
} // namespace

// The y of the result is a world z. The half cell moves from the corner to the middle: with a
// minimum x of -4 and cells of 0.5, column 3 has its centre at -4 + 3.5 * 0.5 = -2.25.
glm::vec2 NavGrid::ColumnCentre(int x, int z) const
{
    return {m_bounds.m_min.x + (static_cast<float>(x) + 0.5f) * m_settings.m_cellSize,
            m_bounds.m_min.z + (static_cast<float>(z) + 0.5f) * m_settings.m_cellSize};
}

NavGrid NavGrid::Build(platform::PhysicsWorld& world, const Bounds& bounds, uint32_t layerMask,
                       const Settings& settings)
{
    NavGrid grid;
    grid.m_settings = settings;
    grid.m_bounds = bounds;
    // The negated comparison also turns away a cell size that is NaN. The grid returned here has
    // no nodes, which the queries check for.
    if (bounds.IsEmpty() || !(settings.m_cellSize > 0.0f) || !Finite(bounds.m_min) || !Finite(bounds.m_max))
        return grid;
    // Past the caps the grid keeps the middle of the area and its lowest part.
    grid.FitColumnsToTheCaps();
    // Standing surfaces of every column, highest first, each with free height above it.
    grid.FindSurfaces(world, layerMask);
    // Straight links first, then diagonals that do not cut a corner.
    grid.LinkNeighbours(world, layerMask, false);
    // Needs the straight links of the whole grid in place, as a diagonal is judged by the links of
    // both its ends.
    grid.LinkNeighbours(world, layerMask, true);
    // Cost: a node missing links lies against a wall or an edge; its neighbours a little less so.
    grid.WeighEdges();
    // Every link priced once: the bot's searches run over the whole grid several times a second.
    grid.PriceLinks();
    return grid;
}

// Shrinks the bounds themselves, not just the column counts, because ColumnCentre and the point
// lookups measure from m_bounds.m_min.
void NavGrid::FitColumnsToTheCaps()
{
    const float side = MAX_COLUMNS_PER_SIDE * m_settings.m_cellSize;
    for (int axis : {0, 2})
        if (m_bounds.m_max[axis] - m_bounds.m_min[axis] > side)
        {
            // Halved before adding, so that two huge bounds of the same sign do not overflow in
            // the sum.
            const float middle = 0.5f * m_bounds.m_min[axis] + 0.5f * m_bounds.m_max[axis];
            m_bounds.m_min[axis] = middle - 0.5f * side;
            m_bounds.m_max[axis] = middle + 0.5f * side;
        }
    m_bounds.m_max.y = std::min(m_bounds.m_max.y, m_bounds.m_min.y + MAX_HEIGHT);
    // Rounded up so that a part cell at the far side gets a column: 10.2 units in cells of 0.5
    // give 21. The cap is applied again because rounding in the division could yield one column
    // too many.
    m_columnsX =
        std::min(MAX_COLUMNS_PER_SIDE,
                 static_cast<int>(std::ceil((m_bounds.m_max.x - m_bounds.m_min.x) / m_settings.m_cellSize)));
    m_columnsZ =
        std::min(MAX_COLUMNS_PER_SIDE,
                 static_cast<int>(std::ceil((m_bounds.m_max.z - m_bounds.m_min.z) / m_settings.m_cellSize)));
}

// Fills m_nodes column by column, from the top down within a column. StepTarget and the lookups
// rely on a column's nodes lying together, so nodes must not be added or reordered afterwards;
// links are indices into this array as well.
void NavGrid::FindSurfaces(platform::PhysicsWorld& world, uint32_t layerMask)
{
    const float top = m_bounds.m_max.y + 1.0f;
    const float bottom = m_bounds.m_min.y - 1.0f;
    const glm::vec3 down(0, -1, 0), up(0, 1, 0);
    // One entry more than there are columns: column c owns the nodes from m_columnStart[c] up to,
    // but not including, m_columnStart[c + 1], and the extra entry closes the last column. An
    // empty column has two equal entries.
    m_columnStart.assign(static_cast<size_t>(m_columnsX * m_columnsZ) + 1, 0);
    for (int z = 0; z < m_columnsZ; ++z)
        for (int x = 0; x < m_columnsX; ++x)
        {
            m_columnStart[static_cast<size_t>(ColumnIndex(x, z))] = static_cast<int>(m_nodes.size());
            const glm::vec2 c = ColumnCentre(x, z);
            float y = top;
            // The last surface met above: a ray that starts inside a collider (a ramp's foot sunk into
            // the floor) does not see it, so the headroom of a lower surface is also measured to this.
            float ceiling = std::numeric_limits<float>::max();
            for (int i = 0; i < MAX_SURFACES_PER_COLUMN && y > bottom; ++i)
            {
                platform::RaycastHit hit;
                if (!CastStatic(world, glm::vec3(c.x, y, c.y), down, y - bottom, layerMask, hit))
                    break;
                if (hit.m_distance < 1e-3f)
                {
                    // Started inside something: go on below it.
                    y -= 0.1f;
                    continue;
                }
                const float h = hit.m_point.y;
                y = h - SKIN;
                const float headroom = ceiling - h;
                // Set before the surface is judged, so that one too steep or too cramped to stand
                // on still limits the headroom below it.
                ceiling = h;
                // With a clearance of 1.8, a floor at 0 under a ramp surface at 1 has a headroom
                // of 1 and is dropped. The highest surface has no ceiling yet and passes this
                // test.
                if (hit.m_normal.y < m_settings.m_minNormalY || headroom < m_settings.m_clearance)
                    continue;
                platform::RaycastHit above;
                // The headroom above was measured to the top of the next thing up; this ray finds
                // its underside. A board with its top at 2 and its underside at 1.7 passes the
                // first test for a clearance of 1.8, but is hit here. The ray starts 0.05 above
                // the floor to stay clear of it and ends exactly at the clearance.
                if (CastStatic(world, glm::vec3(c.x, h + 0.05f, c.y), up, m_settings.m_clearance - 0.05f,
                               layerMask, above))
                    continue;
                Node node;
                node.m_position = glm::vec3(c.x, h, c.y);
                m_nodes.push_back(node);
            }
        }
    m_columnStart.back() = static_cast<int>(m_nodes.size());
}

// Returns NONE outside the grid or when no surface of that column is near enough in height; a rise
// of exactly maxStep still counts.
int NavGrid::StepTarget(const Node& node, int nx, int nz, float maxStep) const
{
    // The neighbour surface a node steps to, if any: the one nearest in height within a step.
    if (nx < 0 || nz < 0 || nx >= m_columnsX || nz >= m_columnsZ)
        return NONE;
    const int column = ColumnIndex(nx, nz);
    int best = NONE;
    float bestRise = maxStep;
    for (int m = m_columnStart[column]; m < m_columnStart[column + 1]; ++m)
    {
        const float rise = std::abs(m_nodes[static_cast<size_t>(m)].m_position.y - node.m_position.y);
        // Each match narrows the limit for the next. From a height of 0.1, surfaces at 0.3 and 0
        // rise 0.2 and 0.1, so the one at 0 is taken. On a tie the later, lower one wins.
        if (rise <= bestRise)
        {
            bestRise = rise;
            best = m;
        }
    }
    return best;
}

bool NavGrid::ClearBetween(platform::PhysicsWorld& world, uint32_t layerMask, const Node& a,
                           const Node& b) const
{
    // Nothing solid between the two nodes at knee height, looked at from both ends (a ray that starts
    // inside a collider does not see it).
    const glm::vec3 from = a.m_position + glm::vec3(0, m_settings.m_probeHeight, 0);
    const glm::vec3 to = b.m_position + glm::vec3(0, m_settings.m_probeHeight, 0);
    const float length = glm::length(to - from);
    // The two nodes stand in different columns, so the length is not zero.
    const glm::vec3 direction = (to - from) / length;
    platform::RaycastHit hit;
    return !CastStatic(world, from, direction, length, layerMask, hit) &&
           !CastStatic(world, to, -direction, length, layerMask, hit);
}

// One pass for straight links or for diagonals. It changes links but never the size of m_nodes,
// which keeps the references to both nodes valid.
void NavGrid::LinkNeighbours(platform::PhysicsWorld& world, uint32_t layerMask, bool diagonals)
{
    for (int z = 0; z < m_columnsZ; ++z)
        for (int x = 0; x < m_columnsX; ++x)
        {
            const int column = ColumnIndex(x, z);
            for (int n = m_columnStart[column]; n < m_columnStart[column + 1]; ++n)
            {
                // Each pair once: towards +x, +z and the two diagonals ahead in z.
                for (int direction : diagonals ? std::array<int, 2>{4, 5} : std::array<int, 2>{0, 2})
                {
                    Node& node = m_nodes[static_cast<size_t>(n)];
                    const glm::ivec2 o = OFFSETS[static_cast<size_t>(direction)];
                    // A diagonal covers about 1.41 cells, so it may rise half as much again: a
                    // step of 0.4 allows 0.6 here.
                    const float maxStep = diagonals ? m_settings.m_maxStep * 1.5f : m_settings.m_maxStep;
                    const int m = StepTarget(node, x + o.x, z + o.y, maxStep);
                    if (m == NONE)
                        continue;
                    Node& other = m_nodes[static_cast<size_t>(m)];
                    if (diagonals)
                    {
                        const auto parts = DIAGONAL_PARTS[static_cast<size_t>(direction - 4)];
                        bool corner = true;
                        // Both ways round the corner must be open, seen from both ends. For (1,
                        // 1), the node needs its +x and +z links and the other its -x and -z
                        // links; one blocked side is enough to refuse the diagonal, or a walker
                        // would brush the corner.
                        for (int part : parts)
                            corner = corner && node.m_links[static_cast<size_t>(part)] != NONE &&
                                     other.m_links[static_cast<size_t>(Opposite(part))] != NONE;
                        if (!corner)
                            continue;
                    }
                    if (!ClearBetween(world, layerMask, node, other))
                        continue;
                    node.m_links[static_cast<size_t>(direction)] = m;
                    // The way back is written here as well, because the other node does not look
                    // in this direction on its own turn.
                    other.m_links[static_cast<size_t>(Opposite(direction))] = n;
                }
            }
        }
}

// Must run after both linking passes, or links not made yet would count as walls.
void NavGrid::WeighEdges()
{
    std::vector<float> missing(m_nodes.size(), 0.0f);
    for (size_t i = 0; i < m_nodes.size(); ++i)
        for (int link : m_nodes[i].m_links)
            missing[i] += link == NONE ? 1.0f : 0.0f;
    for (size_t i = 0; i < m_nodes.size(); ++i)
    {
        float near = 0.0f;
        for (int link : m_nodes[i].m_links)
            if (link != NONE)
                near = std::max(near, missing[static_cast<size_t>(link)]);
        // Along a straight wall on open floor a node lacks three links and so do its neighbours,
        // giving 1 + penalty * (3 + 1.5). One column further in it lacks none but touches such a
        // node, giving 1 + penalty * 1.5; beyond that the factor is 1.
        m_nodes[i].m_costFactor = 1.0f + m_settings.m_edgePenalty * (missing[i] + 0.5f * near);
    }
}

// The area spans the whole float range, so no box with finite corners is left out or clipped.
NavGrid::Bounds NavGrid::StaticBounds(const std::vector<platform::Object*>& roots)
{
    const float far = std::numeric_limits<float>::max();
    return StaticBounds(roots, Bounds{glm::vec3(-far), glm::vec3(far)});
}

// Joins the world bounds of the solid, bodiless boxes that overlap the area in x and z. Height is
// neither tested nor clipped, so the area's own height has no effect.
NavGrid::Bounds NavGrid::StaticBounds(const std::vector<platform::Object*>& roots, const Bounds& area)
{
    Bounds bounds{glm::vec3(std::numeric_limits<float>::max()),
                  glm::vec3(std::numeric_limits<float>::lowest())};
    bool any = false;
    for (platform::Object* root : roots)
        for (platform::BoxCollider* box : root->GetComponentsInChildren<platform::BoxCollider>())
        {
            if (box->IsTrigger() || HasBody(box->GetObject()))
                continue;
            const glm::mat4 world = box->GetObject().GetTransform().WorldMatrix();
            Bounds own{glm::vec3(std::numeric_limits<float>::max()),
                       glm::vec3(std::numeric_limits<float>::lowest())};
            // The three bits of corner pick the sign per axis. All eight corners are needed
            // because a turned box reaches further than its size: a unit cube turned 45 degrees
            // about y is about 1.41 wide in x.
            for (int corner = 0; corner < 8; ++corner)
            {
                const glm::vec3 sign((corner & 1) ? 0.5f : -0.5f, (corner & 2) ? 0.5f : -0.5f,
                                     (corner & 4) ? 0.5f : -0.5f);
                const glm::vec3 p = glm::vec3(world * glm::vec4(box->Center() + sign * box->Size(), 1.0f));
                own.m_min = glm::min(own.m_min, p);
                own.m_max = glm::max(own.m_max, p);
            }
            if (own.m_max.x < area.m_min.x || own.m_min.x > area.m_max.x || own.m_max.z < area.m_min.z ||
                own.m_min.z > area.m_max.z)
                continue;
            bounds.m_min = glm::min(bounds.m_min, own.m_min);
            bounds.m_max = glm::max(bounds.m_max, own.m_max);
            any = true;
        }
    // Without this, the inverted start values would be returned as bounds.
    if (!any)
        return Bounds{};
    // A long floor may stick out of the area, so the sum is cut back to it. Each box counted
    // overlaps the area, so the minimum stays at or below the maximum.
    for (int axis : {0, 2})
    {
        bounds.m_min[axis] = std::max(bounds.m_min[axis], area.m_min[axis]);
        bounds.m_max[axis] = std::min(bounds.m_max[axis], area.m_max[axis]);
    }
    return bounds;
}

// Takes the extent from the boxes of the InvisibleWalls objects where there are any, and otherwise
// from the whole level. Without a physics world the grid stays empty.
NavGrid NavGrid::ForLevel(platform::Engine& engine, const std::vector<platform::Object*>& roots)
{
    auto* world = engine.FindSystem<platform::PhysicsWorld>();
    if (!world)
        return NavGrid{};
    // Everything that stays put; the crowd, the items and the trigger volumes move or are walked into.
    const uint32_t moving =
        engine.Layers().Mask({"Ignore Raycast", "UI", "JumpZone", "PickupableTriggerCollider",
                              "CharacterReference", "Pawn", "Ragdoll", "Pickupable", "DeliveryZone"});
    std::vector<platform::Object*> walls;
    for (platform::Object* root : roots)
        for (InvisibleWalls* w : root->GetComponentsInChildren<InvisibleWalls>())
            walls.push_back(&w->GetObject());
    const Bounds area = StaticBounds(walls);
    // The walls give just the x and z extent; the height comes from the static boxes within it.
    // The mask is inverted, so a layer not named above counts as fixed scenery.
    return Build(*world, area.IsEmpty() ? StaticBounds(roots) : StaticBounds(roots, area), ~moving);
}

// Returns the node that fits a point best, or NONE. The point may be up to maxBelow above the node
// or 0.6 under it, and may lie outside the grid as long as a node is within maxHorizontal.
int NavGrid::NodeNear(const glm::vec3& point, float maxHorizontal, float maxBelow) const
{
    if (m_nodes.empty())
        return NONE;
    const float cell = m_settings.m_cellSize;
    const int cx = static_cast<int>(std::floor((point.x - m_bounds.m_min.x) / cell));
    const int cz = static_cast<int>(std::floor((point.z - m_bounds.m_min.z) / cell));
    const int reach = static_cast<int>(std::ceil(maxHorizontal / cell));
    int best = NONE;
    float bestScore = std::numeric_limits<float>::max();
    // The window of columns is a square cut to the grid; the distance test below trims it to a
    // circle.
    for (int z = std::max(0, cz - reach); z <= std::min(m_columnsZ - 1, cz + reach); ++z)
        for (int x = std::max(0, cx - reach); x <= std::min(m_columnsX - 1, cx + reach); ++x)
        {
            const int column = ColumnIndex(x, z);
            for (int n = m_columnStart[column]; n < m_columnStart[column + 1]; ++n)
            {
                const glm::vec3& p = m_nodes[static_cast<size_t>(n)].m_position;
                const float below = point.y - p.y;
                const float horizontal = glm::length(glm::vec2(p.x - point.x, p.z - point.z));
                if (below > maxBelow || below < -0.6f || horizontal > maxHorizontal)
                    continue;
                // Height weighs less than distance: a node 0.5 away on the point's level scores
                // 0.5 and beats one 0.4 away but 1 lower, which scores 0.7.
                const float score = horizontal + 0.3f * std::abs(below);
                if (score < bestScore)
                {
                    bestScore = score;
                    best = n;
                }
            }
        }
    return best;
}

// Picks where to stand to reach a point, weighing the walk there against the distance left over.
// The costs are those CostsFrom returns for this same grid, one per node; a list of another size
// gives NONE.
int NavGrid::BestNodeToReach(const std::vector<float>& costs, const glm::vec3& point, float reach,
                             float maxBelow) const
{
    if (m_nodes.empty() || costs.size() != m_nodes.size())
        return NONE;
    // A unit off the point costs as much as a few units of walking: the nearer side of a shelf wins.
    constexpr float OFF_POINT_WEIGHT = 3.0f;
    const float cell = m_settings.m_cellSize;
    const int cx = static_cast<int>(std::floor((point.x - m_bounds.m_min.x) / cell));
    const int cz = static_cast<int>(std::floor((point.z - m_bounds.m_min.z) / cell));
    const int span = static_cast<int>(std::ceil(reach / cell));
    int best = NONE;
    float bestScore = UNREACHABLE;
    for (int z = std::max(0, cz - span); z <= std::min(m_columnsZ - 1, cz + span); ++z)
        for (int x = std::max(0, cx - span); x <= std::min(m_columnsX - 1, cx + span); ++x)
        {
            const int column = ColumnIndex(x, z);
            for (int n = m_columnStart[column]; n < m_columnStart[column + 1]; ++n)
            {
                const glm::vec3& p = m_nodes[static_cast<size_t>(n)].m_position;
                const float below = point.y - p.y;
                const float horizontal = glm::length(glm::vec2(p.x - point.x, p.z - point.z));
                const float cost = costs[static_cast<size_t>(n)];
                if (below > maxBelow || below < -0.6f || horizontal > reach || !std::isfinite(cost))
                    continue;
                // A node costing 10 and 1 off the point scores 13; one costing 12 but 0.2 off
                // scores 12.6 and wins.
                const float score = cost + OFF_POINT_WEIGHT * horizontal;
                if (score < bestScore)
                {
                    bestScore = score;
                    best = n;
                }
            }
        }
    return best;
}

// Returns the unit axis direction of the missing straight link that faces the given direction
// best, or zero if none faces it. The direction needs no unit length, as its products are compared
// just with each other. For (0.8, 0, 0.6) with +x and +z both blocked, +x is returned.
glm::vec3 NavGrid::BlockedSideToward(int node, const glm::vec3& direction) const
{
    glm::vec3 best(0.0f);
    float bestDot = 0.0f;
    for (int d = 0; d < 4; ++d)
    {
        if (GetNode(node).m_links[static_cast<size_t>(d)] != NONE)
            continue;
        const glm::vec3 side(static_cast<float>(OFFSETS[static_cast<size_t>(d)].x), 0.0f,
                             static_cast<float>(OFFSETS[static_cast<size_t>(d)].y));
        const float along = glm::dot(side, glm::vec3(direction.x, 0.0f, direction.z));
        if (along > bestDot)
        {
            bestDot = along;
            best = side;
        }
    }
    return best;
}

// Follows three parallel lines, the middle and both edges of the walker, from node to node. The
// height of b is not compared: the walk ends on whichever surface the links lead to.
bool NavGrid::WalksStraight(const glm::vec3& a, const glm::vec3& b, float halfWidth) const
{
    if (m_nodes.empty())
        return false;
    const float cell = m_settings.m_cellSize;
    // The surface of the column under point that lies within a step of height y.
    auto surfaceAt = [&](const glm::vec3& point, float y)
    {
        const int x = static_cast<int>(std::floor((point.x - m_bounds.m_min.x) / cell));
        const int z = static_cast<int>(std::floor((point.z - m_bounds.m_min.z) / cell));
        if (x < 0 || z < 0 || x >= m_columnsX || z >= m_columnsZ)
            return NONE;
        const int column = ColumnIndex(x, z);
        int best = NONE;
        float bestRise = m_settings.m_maxStep * 1.5f;
        for (int n = m_columnStart[column]; n < m_columnStart[column + 1]; ++n)
        {
            const float rise = std::abs(m_nodes[static_cast<size_t>(n)].m_position.y - y);
            if (rise <= bestRise)
            {
                bestRise = rise;
                best = n;
            }
        }
        return best;
    };
    glm::vec3 along = b - a;
    along.y = 0.0f;
    const float length = glm::length(along);
    const glm::vec3 side = length > 1e-4f ? glm::vec3(-along.z, 0.0f, along.x) / length : glm::vec3(0.0f);
    // Samples lie at most half a cell apart, so a line does not jump over a column: 2 units in
    // cells of 0.5 take 8 steps. If a and b coincide, one step remains.
    const int steps = std::max(1, static_cast<int>(std::ceil(length / (0.5f * cell))));
    for (float s : {0.0f, -halfWidth, halfWidth})
    {
        int previous = surfaceAt(a + side * s, a.y);
        if (previous == NONE)
            return false;
        for (int k = 1; k <= steps; ++k)
        {
            const glm::vec3 p = a + along * (static_cast<float>(k) / static_cast<float>(steps)) + side * s;
            // Searched from the height of the last node rather than of a, so that the line can
            // follow a ramp up or down.
            const int node = surfaceAt(p, GetNode(previous).m_position.y);
            if (node == NONE)
                return false;
            const auto& links = GetNode(previous).m_links;
            // Nearness in height is not enough: without a link something solid may stand between.
            // A line that clips a corner between two samples needs the diagonal link.
            if (node != previous && std::find(links.begin(), links.end(), node) == links.end())
                return false;
            previous = node;
        }
    }
    return true;
}

// The ground distance times the mean factor of both ends, plus the climb: 0.5 apart with factors 1
// and 2 and a rise of 0.1 costs 0.5 * 1.5 + 0.1 = 0.85. Going back costs the same.
float NavGrid::StepCost(int from, int to) const
{
    const Node& a = GetNode(from);
    const Node& b = GetNode(to);
    const float horizontal =
        glm::length(glm::vec2(b.m_position.x - a.m_position.x, b.m_position.z - a.m_position.z));
    return horizontal * 0.5f * (a.m_costFactor + b.m_costFactor) + std::abs(b.m_position.y - a.m_position.y);
}

// An A* search guided by the straight distance to the goal. With an edge penalty that is not
// negative, a link never costs less than its straight length, so the estimate is never too high;
// cheaper pricing in StepCost would break that. The path includes both ends, is a single node when
// they are equal, and is empty if either index is out of range or the goal cannot be reached.
std::vector<int> NavGrid::FindPath(int start, int goal) const
{
    const int count = static_cast<int>(m_nodes.size());
    if (start < 0 || goal < 0 || start >= count || goal >= count)
        return {};
    std::vector<float> cost(m_nodes.size(), UNREACHABLE);
    std::vector<int> cameFrom(m_nodes.size(), NONE);
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
    const glm::vec3 target = GetNode(goal).m_position;
    cost[static_cast<size_t>(start)] = 0.0f;
    open.push({glm::length(target - GetNode(start).m_position), start});
    while (!open.empty())
    {
        const auto [estimate, n] = open.top();
        open.pop();
        if (n == goal)
            break;
        const float here = cost[static_cast<size_t>(n)];
        // Improved nodes are pushed again and their old entries stay queued. Taking the straight
        // distance off the estimate gives back the cost at the time of the push; the small margin
        // absorbs rounding.
        if (estimate - glm::length(target - GetNode(n).m_position) > here + 1e-4f)
            continue; // a stale entry
        const Node& node = GetNode(n);
        for (size_t link = 0; link < node.m_links.size(); ++link)
        {
            const int m = node.m_links[link];
            if (m == NONE)
                continue;
            const float through = here + node.m_linkCosts[link];
            if (through < cost[static_cast<size_t>(m)])
            {
                cost[static_cast<size_t>(m)] = through;
                cameFrom[static_cast<size_t>(m)] = n;
                open.push({through + glm::length(target - GetNode(m).m_position), m});
            }
        }
    }
    if (cost[static_cast<size_t>(goal)] == UNREACHABLE)
        return {};
    std::vector<int> path;
    // The start has no predecessor, which ends the walk back from the goal.
    for (int n = goal; n != NONE; n = cameFrom[static_cast<size_t>(n)])
        path.push_back(n);
    std::reverse(path.begin(), path.end());
    return path;
}

// Dijkstra's search over the whole grid, with no goal to stop at. A start out of range still
// yields one entry per node, all UNREACHABLE.
std::vector<float> NavGrid::CostsFrom(int start) const
{
    std::vector<float> cost(m_nodes.size(), UNREACHABLE);
    if (start < 0 || start >= static_cast<int>(m_nodes.size()))
        return cost;
    using Entry = std::pair<float, int>;
    std::vector<Entry> heap;
    heap.reserve(m_nodes.size());
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open(std::greater<>{}, std::move(heap));
    cost[static_cast<size_t>(start)] = 0.0f;
    open.push({0.0f, start});
    while (!open.empty())
    {
        const auto [here, n] = open.top();
        open.pop();
        // Entries hold the very value stored in cost, so this needs no margin, unlike the test in
        // FindPath.
        if (here > cost[static_cast<size_t>(n)])
            continue;
        const Node& node = GetNode(n);
        for (size_t link = 0; link < node.m_links.size(); ++link)
        {
            const int m = node.m_links[link];
            if (m == NONE)
                continue;
            const float through = here + node.m_linkCosts[link];
            if (through < cost[static_cast<size_t>(m)])
            {
                cost[static_cast<size_t>(m)] = through;
                open.push({through, m});
            }
        }
    }
    return cost;
}

// StepCost reads the factors, so this must follow WeighEdges and be run again if links or factors
// change. The searches read the stored prices and do not call StepCost themselves.
void NavGrid::PriceLinks()
{
    for (size_t n = 0; n < m_nodes.size(); ++n)
    {
        Node& node = m_nodes[n];
        for (size_t link = 0; link < node.m_links.size(); ++link)
            node.m_linkCosts[link] =
                node.m_links[link] == NONE ? UNREACHABLE : StepCost(static_cast<int>(n), node.m_links[link]);
    }
}
