/*
 * Checks the level scenes and the level table of a data folder and returns what is wrong as a list
 * of problems. A scene is looked at twice: first as a loaded description, in which the required
 * objects and fields are counted, then set up in a headless engine, where a navigation grid tells
 * whether the crowd can stand, reach the goods and reach the truck. Check does this in a forked
 * child, which sends its findings back as lines of text through a pipe. CheckTable works in the
 * calling process and compares the table, the scene files and the main scene's targets.
 * LevelScenes supplies the names a caller can pass to Check.
 */
#include "tools/LevelValidator.h"

#include "app/Registration.h"
#include "app/Systems.h"
#include "game/LevelTable.h"
#include "game/bot/NavGrid.h"
#include "game/crowd/FlockManager.h"
#include "game/crowd/SceneryHelpers.h"
#include "game/shop/DeliveryZone.h"
#include "game/shop/Pickupable.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace tools
{
namespace
{

using platform::ComponentDesc;
using platform::ObjectDesc;

// Gives the first component of that type, enabled or not, or null. The pointer leads into the
// object's own list, so it is valid only as long as the description is.
const ComponentDesc* FindComponent(const ObjectDesc& object, const std::string& type)
{
    for (const ComponentDesc& c : object.m_components)
        if (c.m_type->Name() == type)
            return &c;
    return nullptr;
}

// The value written for a field, or null when the data leaves it at its default.
const nlohmann::json* FieldValue(const ComponentDesc& component, const std::string& field)
{
    const nlohmann::json* found = nullptr;
    for (const platform::FieldValue& f : component.m_fields)
        if (f.m_info->m_name == field)
            found = &f.m_value; // overrides come later in the list and win
    return found;
}

// A reference counts as unset when it is left out, null or an empty string. Any other value counts
// as set; whether it leads to an object is not looked up.
bool IsSet(const ComponentDesc& component, const std::string& field)
{
    const nlohmann::json* v = FieldValue(component, field);
    return v && !v->is_null() && !(v->is_string() && v->get<std::string>().empty());
}

// Gives 0 for a field that is left out or is not an array, so callers can treat both as a list
// that is too short.
size_t ListLength(const ComponentDesc& component, const std::string& field)
{
    const nlohmann::json* v = FieldValue(component, field);
    return v && v->is_array() ? v->size() : 0;
}

// Visits every object that is active in the hierarchy: an inactive object never starts, so what it
// carries does not count for the level.
void ForEachActive(const ObjectDesc& object, const std::function<void(const ObjectDesc&)>& visit)
{
    // Returning before the loop leaves out the whole branch: an active child of an inactive parent
    // is not visited either.
    if (!object.m_active)
        return;
    visit(object);
    for (const ObjectDesc& child : object.m_children)
        ForEachActive(child, visit);
}

// An enabled collider somewhere in the active tree that is (or, with trigger false, is not) a trigger.
bool HasCollider(const ObjectDesc& object, bool trigger)
{
    // Collects over the whole walk, because a visitor cannot end ForEachActive early; once true it
    // stays true.
    bool found = false;
    ForEachActive(object,
                  [&](const ObjectDesc& o)
                  {
                      for (const ComponentDesc& c : o.m_components)
                      {
                          const std::string& n = c.m_type->Name();
                          if (c.m_enabled &&
                              (n == "BoxCollider" || n == "SphereCollider" || n == "CapsuleCollider"))
                          {
                              // A collider whose data does not mention m_isTrigger counts as
                              // solid. So a plain BoxCollider satisfies HasSolidCollider and not
                              // HasTriggerCollider.
                              const nlohmann::json* t = FieldValue(c, "m_isTrigger");
                              const bool isTrigger = t && t->is_boolean() && t->get<bool>();
                              found = found || isTrigger == trigger;
                          }
                      }
                  });
    return found;
}

bool HasTriggerCollider(const ObjectDesc& object)
{
    return HasCollider(object, true);
}

bool HasSolidCollider(const ObjectDesc& object)
{
    return HasCollider(object, false);
}

// [0, 0, 12] is non-zero; [0, 0, 0], an empty array, null and a value that is not an array are
// not. Entries that are not numbers are passed over.
bool IsNonZeroVector(const nlohmann::json* v)
{
    if (!v || !v->is_array())
        return false;
    return std::any_of(v->begin(), v->end(),
                       [](const nlohmann::json& x) { return x.is_number() && x.get<double>() != 0.0; });
}

// ---------------------------------------------------------------- the level as played

// How the bot finds its way (AutoPlayer): the leader from where it stands, goods from the floor
// within hand reach, the truck from around the middle of its zone.
constexpr float STAND_REACH = 2.0f;
// The depth that goes with STAND_REACH: how far under the spawn point its floor is searched for.
constexpr float STAND_BELOW = 3.0f;
constexpr float HAND_REACH = 1.0f;
constexpr float HAND_BELOW = 1.6f;
constexpr float ZONE_REACH = 3.0f;
// Measured from the centre of the zone's box and not from its floor, so it has to cover half the
// height of the box as well.
constexpr float ZONE_BELOW = 4.0f;
// Where the start is tested against walls and shelves: a shopper's knees.
constexpr float KNEE_HEIGHT = 0.5f;
// A shopper's body (the follower's capsule), and how near a cell's middle a point of it lies.
constexpr float BODY_RADIUS = 0.35f;
// Used with BODY_RADIUS by Brushed: a shopper on a cell at height y fills the space from y to y +
// 1.8.
constexpr float BODY_HEIGHT = 1.8f;
// Used for telling whether an item has any cell above or below it, not for whether it can be
// picked up.
constexpr float CELL_REACH = 0.5f;

// The components of a type that run in the level: on active objects, enabled.
template <class T> std::vector<T*> AllUnder(const std::vector<platform::Object*>& roots)
{
    // Keeps the order of the roots, which decides the item that is named for a whole kind later
    // on. The components still belong to the scene, so the pointers must not be used after its
    // engine is gone.
    std::vector<T*> found;
    for (platform::Object* root : roots)
        for (T* c : root->GetComponentsInChildren<T>())
            if (c->IsActiveAndEnabled())
                found.push_back(c);
    return found;
}

// Builds the path from the object up to its root, putting each parent's name in front, as in
// "Chunk/Truck/TruckZone". A root gives its bare name.
std::string PathOf(const platform::Object& object)
{
    std::string path = object.Name();
    for (const platform::Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GetObject().Name() + "/" + path;
    return path;
}

// Looks at the object and all its ancestors, because a collider on a child moves with a Rigidbody
// further up.
bool HasBody(const platform::Object& object)
{
    for (const platform::Transform* t = &object.GetTransform(); t; t = t->Parent())
        if (t->GetObject().GetComponent<platform::Rigidbody>())
            return true;
    return false;
}

// A collider's box in its object's own space: the box itself, or the box around a sphere or capsule.
bool LocalBox(const platform::Collider& collider, glm::vec3& centre, glm::vec3& half)
{
    // The box is in the object's unscaled local space; callers apply the world matrix themselves.
    // A capsule gets a cube that holds it whichever way it lies: radius 0.35 and height 1.8 give a
    // half size of 0.9 on each axis. For another kind of collider the result is false and half is
    // left unset, so the outputs may be used only after true.
    centre = collider.Center();
    if (const auto* box = dynamic_cast<const platform::BoxCollider*>(&collider))
        half = 0.5f * box->Size();
    else if (const auto* sphere = dynamic_cast<const platform::SphereCollider*>(&collider))
        half = glm::vec3(sphere->Radius());
    else if (const auto* capsule = dynamic_cast<const platform::CapsuleCollider*>(&collider))
        half = glm::vec3(std::max(capsule->Radius(), 0.5f * capsule->Height()));
    else
        return false;
    return true;
}

// Whether a point lies inside a box collider (its own, possibly turned, box).
bool Inside(const platform::BoxCollider& box, const glm::vec3& point)
{
    // Moving the point into the box's space takes care of its turn and scale, so plain comparisons
    // per axis are enough. They are strict: with a size of 2, a point at 1 from the centre lies on
    // the face and is not inside.
    const glm::vec3 local = box.GetTransform().InverseTransformPoint(point) - box.Center();
    const glm::vec3 half = 0.5f * box.Size();
    return std::abs(local.x) < half.x && std::abs(local.y) < half.y && std::abs(local.z) < half.z;
}

// Whether any collider of the item reaches into the zone's box.
bool ReachesInto(const platform::Object& item, const platform::BoxCollider& zone)
{
    // The inverse needs a zone with some extent on every axis. CheckPlayable drops zones without
    // one before it calls this.
    const glm::mat4 toZone = glm::inverse(zone.GetTransform().WorldMatrix());
    const glm::vec3 zoneHalf = 0.5f * zone.Size();
    for (const platform::Collider* collider : item.GetComponentsInChildren<platform::Collider>())
    {
        // Triggers are passed over below: an item's pickup trigger may overlap the zone as long as
        // its solid colliders stay out.
        glm::vec3 centre, half;
        if (collider->IsTrigger() || !LocalBox(*collider, centre, half))
            continue;
        // The collider's corners seen from the zone, and the box around them.
        const glm::mat4 toLocal = toZone * collider->GetTransform().WorldMatrix();
        // Start the wrong way round, so that the first corner replaces both.
        glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
        // The three low bits of the number choose the side on each axis: corner 5, binary 101, is
        // (+1, -1, +1).
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            // Taking off the zone's centre lets the zone run from -zoneHalf to zoneHalf on each
            // axis.
            const glm::vec3 p = glm::vec3(toLocal * glm::vec4(centre + sign * half, 1.0f)) - zone.Center();
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        // Two boxes overlap when they do so on all three axes. With a zone half of 1, a collider
        // from 0.9 to 1.4 reaches in, while one from 1.0 to 1.4 only touches and does not count. A
        // turned collider is judged by the larger box around its corners.
        if (glm::all(glm::lessThan(low, zoneHalf)) && glm::all(glm::greaterThan(high, -zoneHalf)))
            return true;
    }
    return false;
}

// An item's kind: its name without the number the generator gives each one ("Apple 12" is an Apple).
std::string KindOf(const std::string& name)
{
    // Only the last word is looked at, so "Soda Can 3" becomes "Soda Can" and "Soda Can" stays
    // whole.
    const size_t space = name.find_last_of(' ');
    // A name that ends in a space needs its own test: with nothing after the space, all_of over
    // the empty range would be true and the name would be cut.
    if (space == std::string::npos || space + 1 == name.size() ||
        !std::all_of(name.begin() + static_cast<long>(space) + 1, name.end(),
                     [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
        return name;
    return name.substr(0, space);
}

// Whether a shopper standing on a reachable cell touches the item's pickup trigger.
bool Brushed(const NavGrid& grid, const std::vector<float>& costs, const Pickupable& item)
{
    // Compares each trigger's box in the world with a shopper's body on every cell. The costs are
    // indexed by node, so they must come from this same grid.
    for (const platform::Collider* trigger : item.GetObject().GetComponentsInChildren<platform::Collider>())
    {
        glm::vec3 centre, half;
        if (!trigger->IsTrigger() || !LocalBox(*trigger, centre, half))
            continue;
        // The box around the eight turned and scaled corners, found as in ReachesInto but along
        // the world's axes.
        glm::vec3 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
        const glm::mat4 world = trigger->GetTransform().WorldMatrix();
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec3 sign((corner & 1) ? 1.0f : -1.0f, (corner & 2) ? 1.0f : -1.0f,
                                 (corner & 4) ? 1.0f : -1.0f);
            const glm::vec3 p = glm::vec3(world * glm::vec4(centre + sign * half, 1.0f));
            low = glm::min(low, p);
            high = glm::max(high, p);
        }
        for (size_t n = 0; n < grid.NodeCount(); ++n)
        {
            const glm::vec3& p = grid.GetNode(static_cast<int>(n)).m_position;
            // A cost that is not finite marks a cell the crowd cannot get to. The trigger's box is
            // widened by the body's radius: for a trigger from x 2.0 to 2.4, a cell at 1.7 touches
            // it, since 1.7 is above 1.65, and one at 1.6 does not. In height, a body on a cell at
            // 0 ends at 1.8, so it touches a trigger that begins at 1.7 but not one that begins at
            // 1.9.
            if (std::isfinite(costs[n]) && p.x > low.x - BODY_RADIUS && p.x < high.x + BODY_RADIUS &&
                p.z > low.z - BODY_RADIUS && p.z < high.z + BODY_RADIUS && p.y < high.y &&
                p.y + BODY_HEIGHT > low.y)
                return true;
        }
    }
    return false;
}

// Whether some walkable surface lies above the point within reach horizontally: the point is under
// the floor rather than off its edge.
bool UnderASurface(const NavGrid& grid, const glm::vec3& point, float reach)
{
    constexpr float LOOK_UP = 100.0f;
    // Starts 100 above the point and looks 100 down, which ends at the point's own height. For a
    // point at -4 under a floor at 0 the search starts at 96 and finds the floor.
    const int node = grid.NodeNear(point + glm::vec3(0.0f, LOOK_UP, 0.0f), reach, LOOK_UP);
    // The height is compared once more, so that a cell level with the point or beneath it does not
    // count as a surface over it.
    return node != NavGrid::NONE && grid.GetNode(node).m_position.y > point.y;
}

// The crowd's tuning on the level's Flock Manager: what keeps a crowd from moving or following.
void CheckFlockManager(const FlockManager& flock, const std::function<void(const std::string&)>& broken)
{
    // Each row holds its own verdict, worked out when the table is built. A field that fails is
    // reported by itself, so one manager can give several problems.
    const struct
    {
        const char* m_field;
        float m_value;
        bool m_ok;
        const char* m_why;
    } checks[] = {
        {"m_forceMultiplier", flock.m_forceMultiplier, flock.m_forceMultiplier > 0.0f,
         "the crowd cannot move"},
        {"m_maxVelocity", flock.m_maxVelocity, flock.m_maxVelocity > 0.0f, "the followers cannot move"},
        {"m_attractionWeighting", flock.m_attractionWeighting, flock.m_attractionWeighting > 0.0f,
         "the followers do not follow the leader"},
        {"m_minAttractionRange", flock.m_minAttractionRange,
         flock.m_minAttractionRange >= 0.0f && flock.m_minAttractionRange < flock.m_maxAttractionRange,
         "it must be at least 0 and below m_maxAttractionRange"},
        {"m_repulsiveRange", flock.m_repulsiveRange, flock.m_repulsiveRange >= 0.0f, "it cannot be negative"},
        {"m_forceThreshold", flock.m_forceThreshold, flock.m_forceThreshold >= 0.0f, "it cannot be negative"},
    };
    // The test for finite values is needed beside m_ok: infinity passes a check such as "above 0".
    // NaN fails the comparisons by itself.
    for (const auto& c : checks)
        if (!c.m_ok || !std::isfinite(c.m_value))
        {
            char value[32];
            // %g writes a zero as "0" and not as "0.000000", which keeps the message short.
            std::snprintf(value, sizeof value, "%g", static_cast<double>(c.m_value));
            broken(std::string("FlockManager ") + c.m_field + " is " + value + ": " + c.m_why);
        }
}

// Sets the level up headless, as the game does, and looks at it as the bot would play it.
void CheckPlayable(platform::Engine& engine, const std::string& scene,
                   const std::function<void(const std::string&, const std::string&)>& problem)
{
    try
    {
        // The engine must have its types and systems by now; CheckHere adds them before it calls
        // this.
        engine.LoadScene(scene, platform::LoadMode::ADDITIVE);
    }
    catch (const platform::LoadError&)
    {
        return; // reported from the scene's description already
    }
    // Created and started, not yet stepped: everything stands where the file put it.
    engine.RunFrame();
    const platform::Scene* loaded = engine.FindScene(scene);
    if (!loaded)
        return;
    // Everything below looks only under this scene's roots and only at components that are active
    // and enabled, so a disabled part counts as absent here even where the description lists it.
    const std::vector<platform::Object*> roots = loaded->Roots();
    const std::vector<SpawnPoint*> spawns = AllUnder<SpawnPoint>(roots);
    const std::vector<InvisibleWalls*> walls = AllUnder<InvisibleWalls>(roots);
    const std::vector<Pickupable*> items = AllUnder<Pickupable>(roots);
    const std::vector<DeliveryZone*> zones = AllUnder<DeliveryZone>(roots);
    const std::vector<FlockManager*> flocks = AllUnder<FlockManager>(roots);

    // The crowd's tuning.
    if (flocks.empty())
        problem("", "the Flock Manager (an enabled FlockManager)");
    for (const FlockManager* flock : flocks)
        CheckFlockManager(*flock,
                          [&](const std::string& what) { problem(PathOf(flock->GetObject()), what); });

    // Goods: enough of them, and worth something.
    int64_t total = 0;
    // Summed in 64 bits, which leaves room for many items of high value.
    for (const Pickupable* item : items)
        total += item->Value();
    // No items at all is not mentioned here, because CheckHere reports that from its own count. A
    // total of 0 is blamed on the first root, as no single item is the cause.
    if (items.size() == 1)
        problem(PathOf(items.front()->GetObject()), "the only item: a level needs at least two");
    else if (items.size() > 1 && total == 0)
        problem(PathOf(*roots.front()), "every item is worth 0: the level pays nothing");

    // The truck zones: of some size, and no good in one before play: it would be delivered at once.
    std::vector<const platform::BoxCollider*> zoneBoxes;
    for (const DeliveryZone* zone : zones)
    {
        // Size, contents and reach are tested for a trigger box on the zone's own object. A zone
        // with a trigger of another shape goes past all three.
        const auto* box = zone->GetObject().GetComponent<platform::BoxCollider>();
        if (!box || !box->IsTrigger())
            continue;
        const glm::mat4 world = box->GetTransform().WorldMatrix();
        // The length of each column of the world matrix is the scale along that axis, whatever the
        // turn, and multiplied by the box's size it gives the real extent. A scale of [1, 1, 0]
        // makes the third column 0 long, so extent.z is 0.
        const glm::vec3 extent(glm::length(glm::vec3(world[0])) * box->Size().x,
                               glm::length(glm::vec3(world[1])) * box->Size().y,
                               glm::length(glm::vec3(world[2])) * box->Size().z);
        // Written as a negated "all above" so that a NaN extent, for which each comparison is
        // false, is also reported as no size.
        if (!(extent.x > 0.01f && extent.y > 0.01f && extent.z > 0.01f))
        {
            problem(PathOf(zone->GetObject()), "the truck zone has no size");
            continue;
        }
        // A zone without a size does not get here, so ReachesInto never has to invert its flat
        // matrix and the same zone is not reported a second time as out of reach.
        zoneBoxes.push_back(box);
        for (const Pickupable* item : items)
            if (ReachesInto(item->GetObject(), *box))
                problem(PathOf(item->GetObject()), "starts inside the truck zone \"" +
                                                       PathOf(zone->GetObject()) +
                                                       "\": it is delivered before play");
    }

    // Where the crowd walks: the bot's own grid.
    if (spawns.size() != 1)
        return;
    // From here on there is exactly one spawn point. With none or several there is no single start
    // to measure from, and CheckHere names that from its count.
    const NavGrid grid = NavGrid::ForLevel(engine, roots);
    const platform::Object& spawnObject = spawns.front()->GetObject();
    const std::string spawnPath = PathOf(spawnObject);
    const glm::vec3 spawn = spawnObject.GetTransform().Position();
    std::vector<platform::Object*> wallObjects;
    for (InvisibleWalls* w : walls)
        wallObjects.push_back(&w->GetObject());
    const NavGrid::Bounds area = NavGrid::StaticBounds(wallObjects);
    // Without walls the area is empty and the test is skipped; the absent walls are reported
    // elsewhere. Only x and z are compared, and a point right on the edge counts as outside.
    if (!area.IsEmpty() && (spawn.x <= area.m_min.x || spawn.x >= area.m_max.x || spawn.z <= area.m_min.z ||
                            spawn.z >= area.m_max.z))
    {
        // Every later test measures from the spawn point. A bad one therefore ends the check,
        // which keeps the items and the truck from being reported as out of reach as well.
        problem(spawnPath, "the spawn point is outside the invisible walls");
        return;
    }
    // Tested half a unit up, so that a spawn point on the floor, or slightly sunk into it, is not
    // found inside the floor's own box. From -0.1 under a floor at 0 the tested point is at 0.4.
    const glm::vec3 knees = spawn + glm::vec3(0.0f, KNEE_HEIGHT, 0.0f);
    for (platform::Object* root : roots)
        for (const platform::BoxCollider* box : root->GetComponentsInChildren<platform::BoxCollider>())
            if (!box->IsTrigger() && !HasBody(box->GetObject()) && Inside(*box, knees))
            {
                problem(spawnPath, "the spawn point is inside \"" + PathOf(box->GetObject()) + "\"");
                return;
            }
    const int start = grid.NodeNear(spawn, STAND_REACH, STAND_BELOW);
    if (start == NavGrid::NONE)
    {
        // Reached when no cell lies near enough beneath the point. A spawn point at height -4 has
        // the floor above it and is called below the floor; one past the floor's edge has no
        // surface over it either and gets the other text.
        problem(spawnPath, UnderASurface(grid, spawn, STAND_REACH)
                               ? "the spawn point is below the floor"
                               : "the spawn point has no floor to stand on");
        return;
    }
    // One search from the start gives a cost for each cell of the grid, and all items and zones
    // below are judged by it.
    const std::vector<float> costs = grid.CostsFrom(start);
    // Goods of a kind (their names up to the number) stand in several places: a kind is reachable
    // when one of them is, by the bot's hands or by a shopper brushing its pickup trigger.
    std::vector<std::pair<std::string, const Pickupable*>> kinds;
    // May hold a kind several times, once for each item that can be reached; it is only searched,
    // never counted.
    std::vector<std::string> reached;
    for (const Pickupable* item : items)
    {
        const glm::vec3 at = item->GetTransform().Position();
        // Both conditions are needed. An item on a lower storey also has a surface above it, but
        // it has a cell beneath it as well, so it passes. One at height -3 under the only floor
        // finds nothing beneath, at any depth, and is reported.
        if (grid.NodeNear(at, CELL_REACH, std::numeric_limits<float>::max()) == NavGrid::NONE &&
            UnderASurface(grid, at, CELL_REACH))
        {
            // Going on to the next item here keeps this one out of the kinds, so it is not
            // reported again as out of reach.
            problem(PathOf(item->GetObject()), "the item is below the floor");
            continue;
        }
        const std::string kind = KindOf(item->GetObject().Name());
        // Each kind is kept once, with the first item of it that was seen, which is the one a
        // problem names.
        if (std::none_of(kinds.begin(), kinds.end(), [&](const auto& k) { return k.first == kind; }))
            kinds.emplace_back(kind, item);
        if (grid.BestNodeToReach(costs, at, HAND_REACH, HAND_BELOW) != NavGrid::NONE ||
            Brushed(grid, costs, *item))
            reached.push_back(kind);
    }
    // One problem for a whole kind: if "Apple 1" to "Apple 12" all stand out of reach, only
    // "Chunk/Apple 1" is reported, given that it comes first and sits under the chunk.
    for (const auto& [kind, first] : kinds)
        if (std::find(reached.begin(), reached.end(), kind) == reached.end())
            problem(PathOf(first->GetObject()),
                    "no " + kind + " of the level can be reached from the spawn point");
    for (const platform::BoxCollider* box : zoneBoxes)
    {
        const int node =
            grid.NodeNear(box->GetTransform().TransformPoint(box->Center()), ZONE_REACH, ZONE_BELOW);
        // NONE is tested first because it is not an index into the costs.
        if (node == NavGrid::NONE || costs[static_cast<size_t>(node)] == NavGrid::UNREACHABLE)
            problem(PathOf(box->GetObject()), "the truck zone cannot be reached from the spawn point");
    }
}

// A text on one line, for the check's report through the pipe.
std::string OneLine(std::string text)
{
    // A newline ends a problem in the report and a tab parts the object from the text. Left in a
    // name or an error message, either would split one problem in the wrong place.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\t', ' ');
    return text;
}

} // namespace

LevelValidator::LevelValidator(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}

namespace
{
// Relative to the data folder, the form in which a problem gives its file.
const std::string TABLE_FILE = std::string("assets/") + LevelTable::ASSET + ".json";
} // namespace

// Names come in the order of the table, each at its first mention; the search through the list
// drops repeats without disturbing that order. A table that does not load gives an empty list and
// no exception.
std::vector<std::string> LevelValidator::LevelScenes() const
{
    platform::Engine engine(platform::Engine::Config{m_dataDir, true, 1.0 / 60.0, 1});
    // Types are registered before the data is read. No engine systems are added, since nothing is
    // run here.
    app::RegisterAllTypes(engine.Types());
    std::vector<std::string> scenes;
    try
    {
        for (const LevelTable::Level& level : LevelTable::Load(engine.Data())->m_levels)
            for (const std::string& name : level.m_scenes)
                if (std::find(scenes.begin(), scenes.end(), name) == scenes.end())
                    scenes.push_back(name);
    }
    catch (const platform::LoadError&)
    {
        // CheckTable reports it.
    }
    return scenes;
}

std::vector<LevelValidator::Problem> LevelValidator::Check(const std::string& scene) const
{
    // The level is set up for real, and the game's managers are class-wide: each check gets a process
    // of its own, so one level's managers never meet the next one's engine.
    int channel[2];
    if (pipe(channel) != 0)
        throw std::runtime_error("validate-levels: cannot make a pipe");
    // Output still waiting in a buffer would be copied into the child by fork and written a second
    // time when the child exits.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        throw std::runtime_error("validate-levels: cannot fork");
    if (child == 0)
    {
        // The child only writes, so it gives up its copy of the reading end.
        close(channel[0]);
        platform::Log::SetQuiet(true);
        std::string text;
        // The scene and file names are not sent, because the parent knows them. CheckHere has
        // returned, and its engine is destroyed, before anything is written.
        for (const Problem& p : CheckHere(scene))
            text += OneLine(p.m_object) + "\t" + OneLine(p.m_what) + "\n";
        // A level without problems writes 0 bytes, which equals the size of the empty text and
        // counts as written. A partial write makes the child end with status 3, which the parent
        // turns into a problem.
        const bool written = write(channel[1], text.data(), text.size()) == static_cast<ssize_t>(text.size());
        close(channel[1]);
        std::exit(written ? 0 : 3); // a normal exit, so the leak check runs
    }
    // The parent must close its own copy of the writing end: as long as one is open, the read
    // below would not see the end of the data and would wait forever.
    close(channel[1]);
    std::string text;
    char buffer[4096];
    // The pipe is emptied before waitpid. A report longer than the pipe can hold blocks the child
    // until somebody reads, so waiting first would leave both processes stuck.
    for (ssize_t n; (n = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);

    const std::string file = "scenes/" + scene + ".json";
    std::vector<Problem> problems;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
    {
        // The first tab splits the line: what stands before it is the object, the rest is the
        // text. A problem without an object starts with the tab and gets an empty object.
        const size_t tab = line.find('\t');
        problems.push_back({scene, file, line.substr(tab + 1), line.substr(0, tab)});
    }
    // A child that dies during the check has sent nothing yet, so this becomes its only problem.
    // One that fails while exiting has already reported, and this is added after its findings.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        problems.push_back({scene, file,
                            WIFSIGNALED(status)
                                ? "a check that died of signal " + std::to_string(WTERMSIG(status))
                                : "a check that ended with status " + std::to_string(WEXITSTATUS(status)),
                            ""});
    return problems;
}

// Runs in the child that Check forks. It first counts what the scene's description holds, then
// hands the same engine to CheckPlayable, so problems of the description come first in the list.
std::vector<LevelValidator::Problem> LevelValidator::CheckHere(const std::string& scene) const
{
    platform::Engine engine(platform::Engine::Config{m_dataDir, true, 1.0 / 60.0, 1});
    app::RegisterAllTypes(engine.Types());
    app::Options headless;
    headless.m_headless = true;
    // Unlike LevelScenes and CheckTable, this engine gets its systems, since the level is set up
    // and run for a frame.
    app::AddEngineSystems(engine, headless);
    const std::string file = "scenes/" + scene + ".json";
    std::vector<Problem> problems;
    // For things that are absent: there is no object to point to, so the object stays empty and
    // the text says what and where.
    auto missing = [&](const std::string& what) { problems.push_back({scene, file, "missing " + what, ""}); };

    std::shared_ptr<const platform::SceneDesc> desc;
    try
    {
        desc = engine.Data().LoadSceneDesc(scene);
    }
    catch (const platform::LoadError& e)
    {
        // Ends the check here: without a description there is nothing to count and nothing to run.
        problems.push_back({scene, file, std::string("does not load: ") + e.what(), ""});
        return problems;
    }

    // The chunk sits on the scene's one root; everything else of the level lives under it.
    const ObjectDesc* root = desc->m_roots.size() == 1 ? &desc->m_roots.front() : nullptr;
    // No root, several roots and a root without the component all lead to the same message. The
    // end point is tested only when there is a chunk to hold it; one left at its default or at [0,
    // 0, 0] counts as absent.
    const ComponentDesc* chunk = root ? FindComponent(*root, "ZendriGameplay.Chunk") : nullptr;
    if (!chunk)
        missing("the chunk root (one root object with a ZendriGameplay.Chunk)");
    else if (!IsNonZeroVector(FieldValue(*chunk, "m_endPoint")))
        missing("the chunk's end point (ZendriGameplay.Chunk m_endPoint)");

    // Counted over all roots, even when the chunk test above has failed, so that one run names as
    // much as possible.
    int spawnPoints = 0, walls = 0, items = 0, zones = 0, doors = 0, tallies = 0;
    for (const ObjectDesc& top : desc->m_roots)
        ForEachActive(
            top,
            [&](const ObjectDesc& o)
            {
                if (FindComponent(o, "SpawnPoint"))
                    ++spawnPoints;
                if (FindComponent(o, "InvisibleWalls"))
                {
                    ++walls;
                    // Triggers do not stop a body, so walls with nothing but trigger colliders
                    // count as having none.
                    if (!HasSolidCollider(o))
                        missing("colliders of the invisible walls \"" + o.m_name + "\"");
                }
                if (FindComponent(o, "Pickupable"))
                    ++items;
                if (const ComponentDesc* zone = FindComponent(o, "DeliveryZone"))
                {
                    ++zones;
                    // Details are tested for each zone by itself, and the owner's name tells them
                    // apart when a scene has more than one.
                    const std::string at = " of the truck \"" + o.m_name + "\"";
                    if (!HasTriggerCollider(o))
                        missing("the truck zone (a trigger collider with the DeliveryZone)" + at);
                    if (!IsSet(*zone, "m_bin"))
                        missing("the bin (DeliveryZone m_bin)" + at);
                    if (!IsSet(*zone, "m_moneyUnitHUDAttachmentPoint"))
                        missing("the money anchor (DeliveryZone m_moneyUnitHUDAttachmentPoint)" + at);
                    if (ListLength(*zone, "m_endSequencePawnSpawnPoints") == 0)
                        missing("end-sequence spawn points (DeliveryZone m_endSequencePawnSpawnPoints)" + at);
                }
                if (const ComponentDesc* door = FindComponent(o, "FrontDoors"))
                {
                    ++doors;
                    // Counts the entries of the list, not the doors they lead to.
                    if (ListLength(*door, "m_doors") < 2)
                        missing("two doors (FrontDoors m_doors) of \"" + o.m_name + "\"");
                }
                if (const ComponentDesc* corner = FindComponent(o, "TallyCorner"))
                {
                    ++tallies;
                    if (!IsSet(*corner, "m_container"))
                        missing("the tally corner's container (TallyCorner m_container)");
                }
            });
    // Exactly one is allowed, with separate texts for none and for too many: two spawn points give
    // "found 2". The truck zone below follows the same rule.
    if (spawnPoints != 1)
        missing(spawnPoints == 0 ? "the spawn point (SpawnPoint)"
                                 : "a single spawn point (SpawnPoint): found " + std::to_string(spawnPoints));
    // For walls, items, doors and tally corners one is enough and more are allowed. The Flock
    // Manager is not counted here; CheckPlayable looks for it in the running scene.
    if (walls == 0)
        missing("the invisible walls (InvisibleWalls)");
    if (items == 0)
        missing("items (Pickupable)");
    if (zones != 1)
        missing(zones == 0 ? "the truck zone (DeliveryZone)"
                           : "a single truck zone (DeliveryZone): found " + std::to_string(zones));
    if (doors == 0)
        missing("the front doors (FrontDoors)");
    if (tallies == 0)
        missing("the tally corner (TallyCorner)");

    // Runs even when objects were found absent above, so its findings are added to those.
    CheckPlayable(engine, scene,
                  [&](const std::string& object, const std::string& what)
                  {
                      // CheckPlayable passes an empty path for something that is not in the level
                      // at all, and the text is then worded like the other absences.
                      if (object.empty())
                          missing(what);
                      else
                          problems.push_back({scene, file, what, object});
                  });
    return problems;
}

std::vector<LevelValidator::Problem> LevelValidator::CheckTable() const
{
    // Only descriptions are loaded here and no scene is set up, so this needs no process of its
    // own as Check does.
    platform::Engine engine(platform::Engine::Config{m_dataDir, true, 1.0 / 60.0, 1});
    app::RegisterAllTypes(engine.Types());
    platform::DataLoader& data = engine.Data();
    std::vector<Problem> problems;
    std::shared_ptr<const LevelTable> table;
    try
    {
        table = LevelTable::Load(data);
    }
    catch (const platform::LoadError& e)
    {
        // Without a table there is nothing to compare the scenes or the targets with.
        problems.push_back({"the level table", TABLE_FILE, std::string("does not load: ") + e.what(), ""});
        return problems;
    }

    // Every record names scenes that exist.
    std::vector<std::string> named;
    for (int i = 0; i < table->Count(); ++i)
        for (const std::string& scene : table->m_levels[static_cast<size_t>(i)].m_scenes)
        {
            // Remembered for the next pass, which leaves out scenes that have a record.
            named.push_back(scene);
            if (!data.SceneExists(scene))
                problems.push_back(
                    {"level " + std::to_string(i), TABLE_FILE,
                     "missing the scene \"" + scene + "\" it names (scenes/" + scene + ".json)", ""});
        }

    // Every level scene, a chunk with a place for the crowd to start, has its record; a bare chunk is
    // a piece for the loader's other modes.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dataDir / "scenes"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
    // A directory is listed in no particular order; sorting gives the same report on each run.
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& file : files)
    {
        const std::string scene = file.stem().string();
        if (std::find(named.begin(), named.end(), scene) != named.end())
            continue;
        std::shared_ptr<const platform::SceneDesc> desc;
        try
        {
            desc = data.LoadSceneDesc(scene);
        }
        catch (const platform::LoadError&)
        {
            continue; // a level that does not load is Check's to report
        }
        // The same rule as in CheckHere: one root that carries the chunk. Scenes of another shape,
        // such as one with several roots, are no levels and need no record.
        const ObjectDesc* root = desc->m_roots.size() == 1 ? &desc->m_roots.front() : nullptr;
        bool spawn = false;
        if (root && FindComponent(*root, "ZendriGameplay.Chunk"))
            ForEachActive(*root,
                          [&](const ObjectDesc& o) { spawn = spawn || FindComponent(o, "SpawnPoint"); });
        if (spawn)
            problems.push_back({scene, "scenes/" + scene + ".json",
                                "missing its record in the level table (" + TABLE_FILE + ")", ""});
    }

    // The targets the game manager plays by: the records', or those the main scene gives it.
    std::vector<int> targets;
    for (const LevelTable::Level& level : table->m_levels)
        targets.push_back(level.m_targetPercentage);
    // File and field change together with the targets below, so that a problem points to the place
    // where the number is written.
    std::string file = TABLE_FILE;
    std::string field = "m_targetPercentage";
    try
    {
        const std::shared_ptr<const platform::SceneDesc> main = data.LoadSceneDesc("Main");
        for (const ObjectDesc& top : main->m_roots)
            ForEachActive(top,
                          [&](const ObjectDesc& o)
                          {
                              const ComponentDesc* manager = FindComponent(o, "GameManager");
                              const nlohmann::json* set =
                                  manager ? FieldValue(*manager, "m_targetPercentages") : nullptr;
                              // A left out or empty list keeps the records' targets. A filled one
                              // replaces them as a whole, entry by entry in level order, and
                              // nothing is mixed from both.
                              if (!set || !set->is_array() || set->empty())
                                  return;
                              targets = set->get<std::vector<int>>();
                              file = "scenes/Main.json";
                              field = "GameManager m_targetPercentages";
                          });
    }
    catch (const platform::LoadError& e)
    {
        problems.push_back({"Main", "scenes/Main.json", std::string("does not load: ") + e.what(), ""});
        return problems;
    }
    // Stops at the end of the shorter list, so a level beyond the last target is not judged here.
    // With 60, 75, 0 and so on, level 2 is reported under the first scene of its record; a
    // negative target is reported in the same way.
    for (size_t level = 0; level < table->m_levels.size() && level < targets.size(); ++level)
        if (targets[level] <= 0)
            problems.push_back({table->m_levels[level].m_scenes.front(), file,
                                "a target of " + std::to_string(targets[level]) +
                                    " % of the level's value: it is won before play starts",
                                "level " + std::to_string(level) + " of the level table (" + field + ")"});
    return problems;
}

std::string LevelValidator::Describe(const Problem& problem)
{
    // Gives, for example, scenes/x.json: "x": Chunk/Truck: text. With an empty object its part
    // goes together with its colon, and the text follows the scene's name directly.
    return problem.m_file + ": \"" + problem.m_scene +
           "\": " + (problem.m_object.empty() ? "" : problem.m_object + ": ") + problem.m_what;
}

} // namespace tools
