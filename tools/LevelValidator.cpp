#include "tools/LevelValidator.h"

#include "app/Registration.h"
#include "game/LevelTable.h"
#include "platform/core/Engine.h"
#include "platform/data/DataLoader.h"
#include "platform/data/LoadError.h"

#include <algorithm>
#include <functional>

namespace tools
{
namespace
{

using platform::ComponentDesc;
using platform::ObjectDesc;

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

bool IsSet(const ComponentDesc& component, const std::string& field)
{
    const nlohmann::json* v = FieldValue(component, field);
    return v && !v->is_null() && !(v->is_string() && v->get<std::string>().empty());
}

size_t ListLength(const ComponentDesc& component, const std::string& field)
{
    const nlohmann::json* v = FieldValue(component, field);
    return v && v->is_array() ? v->size() : 0;
}

// Visits every object that is active in the hierarchy: an inactive object never starts, so what it
// carries does not count for the level.
void ForEachActive(const ObjectDesc& object, const std::function<void(const ObjectDesc&)>& visit)
{
    if (!object.m_active)
        return;
    visit(object);
    for (const ObjectDesc& child : object.m_children)
        ForEachActive(child, visit);
}

// An enabled collider somewhere in the active tree that is (or, with trigger false, is not) a trigger.
bool HasCollider(const ObjectDesc& object, bool trigger)
{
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

bool IsNonZeroVector(const nlohmann::json* v)
{
    if (!v || !v->is_array())
        return false;
    return std::any_of(v->begin(), v->end(),
                       [](const nlohmann::json& x) { return x.is_number() && x.get<double>() != 0.0; });
}

} // namespace

LevelValidator::LevelValidator(std::filesystem::path dataDir) : m_dataDir(std::move(dataDir)) {}

namespace
{
const std::string TABLE_FILE = std::string("assets/") + LevelTable::ASSET + ".json";

// An engine with the game's types on a data folder, to read its files as the game does.
struct Reader
{
    explicit Reader(const std::filesystem::path& dataDir)
        : m_engine(platform::Engine::Config{dataDir, true, 1.0 / 60.0, 1})
    {
        app::RegisterAllTypes(m_engine.Types());
    }
    platform::Engine m_engine;
};
} // namespace

std::vector<std::string> LevelValidator::LevelScenes() const
{
    std::vector<std::string> scenes;
    Reader reader(m_dataDir);
    try
    {
        for (const LevelTable::Level& level : LevelTable::Load(reader.m_engine.Data())->m_levels)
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

std::vector<LevelValidator::Problem> LevelValidator::CheckTable() const
{
    Reader reader(m_dataDir);
    platform::DataLoader& data = reader.m_engine.Data();
    std::vector<Problem> problems;
    std::shared_ptr<const LevelTable> table;
    try
    {
        table = LevelTable::Load(data);
    }
    catch (const platform::LoadError& e)
    {
        problems.push_back({"the level table", TABLE_FILE, std::string("does not load: ") + e.what()});
        return problems;
    }
    std::vector<std::string> named;
    for (int i = 0; i < table->Count(); ++i)
        for (const std::string& scene : table->m_levels[static_cast<size_t>(i)].m_scenes)
        {
            named.push_back(scene);
            if (!data.SceneExists(scene))
                problems.push_back({"level " + std::to_string(i), TABLE_FILE,
                                    "the scene \"" + scene + "\" it names (scenes/" + scene + ".json)"});
        }
    // A level scene is a chunk with a place for the crowd to start; a bare chunk is a loader's piece.
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_dataDir / "scenes"))
        if (entry.is_regular_file() && entry.path().extension() == ".json")
            files.push_back(entry.path());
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
            continue; // not this check's business: Check reports a level that does not load
        }
        const ObjectDesc* root = desc->m_roots.size() == 1 ? &desc->m_roots.front() : nullptr;
        bool spawn = false;
        if (root && FindComponent(*root, "ZendriGameplay.Chunk"))
            ForEachActive(*root,
                          [&](const ObjectDesc& o) { spawn = spawn || FindComponent(o, "SpawnPoint"); });
        if (spawn)
            problems.push_back(
                {scene, "scenes/" + scene + ".json", "its record in the level table (" + TABLE_FILE + ")"});
    }
    return problems;
}

std::vector<LevelValidator::Problem> LevelValidator::Check(const std::string& scene) const
{
    Reader reader(m_dataDir);
    platform::Engine& engine = reader.m_engine;
    const std::string file = "scenes/" + scene + ".json";
    std::vector<Problem> problems;
    auto missing = [&](const std::string& what) { problems.push_back({scene, file, what}); };

    std::shared_ptr<const platform::SceneDesc> desc;
    try
    {
        desc = engine.Data().LoadSceneDesc(scene);
    }
    catch (const platform::LoadError& e)
    {
        missing(std::string("does not load: ") + e.what());
        return problems;
    }

    // The chunk sits on the scene's one root; everything else of the level lives under it.
    const ObjectDesc* root = desc->m_roots.size() == 1 ? &desc->m_roots.front() : nullptr;
    const ComponentDesc* chunk = root ? FindComponent(*root, "ZendriGameplay.Chunk") : nullptr;
    if (!chunk)
        missing("the chunk root (one root object with a ZendriGameplay.Chunk)");
    else if (!IsNonZeroVector(FieldValue(*chunk, "m_endPoint")))
        missing("the chunk's end point (ZendriGameplay.Chunk m_endPoint)");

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
                    if (!HasSolidCollider(o))
                        missing("colliders of the invisible walls \"" + o.m_name + "\"");
                }
                if (FindComponent(o, "Pickupable"))
                    ++items;
                if (const ComponentDesc* zone = FindComponent(o, "DeliveryZone"))
                {
                    ++zones;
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
    if (spawnPoints != 1)
        missing(spawnPoints == 0 ? "the spawn point (SpawnPoint)"
                                 : "a single spawn point (SpawnPoint): found " + std::to_string(spawnPoints));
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
    return problems;
}

std::string LevelValidator::Describe(const Problem& problem)
{
    return problem.m_file + ": \"" + problem.m_scene + "\": missing " + problem.m_what;
}

} // namespace tools
