/*
 * Runs the level validator on the shipped data and on temporary copies of it that are broken on
 * purpose, and compares what it reports with what is expected. A test that changes data makes a
 * DataCopy, puts scene files or table records into it, points a LevelValidator at that folder and
 * looks at the returned problems, or at their described text. Where one mistake is planted, the
 * test asks for exactly one problem, so that a needless second report fails it too. The last test
 * goes further and starts the game itself on the changed copy.
 */
#include "tools/LevelValidator.h"
#include "TestEngine.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/render/Material.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using tools::LevelValidator;

namespace
{

// A copy of the shipped data folder where some scenes are replaced by fixtures from tests/tools.
struct DataCopy
{
    // The copy is recursive, so the templates and assets that a scene refers to come along with
    // it. m_dir is a member and thus exists before this body runs, although it is declared further
    // down.
    DataCopy()
    {
        std::filesystem::copy(AISLEMOB_DATA_DIR, m_dir.m_path / "data",
                              std::filesystem::copy_options::recursive);
    }
    // Both names are given without their extension. Overwriting has to be allowed because a
    // fixture may take the name of a shipped scene, where copy_file would otherwise fail; a new
    // name such as "bare" just adds a file.
    void UseFixture(const std::string& fixture, const std::string& asScene)
    {
        std::filesystem::copy_file(std::filesystem::path(AISLEMOB_TOOLS_FIXTURES) / (fixture + ".json"),
                                   Data() / "scenes" / (asScene + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& scene, const std::string& text)
    {
        // The stream is a temporary, so the text is flushed and the file closed at the end of this
        // statement, before a validator opens it.
        std::ofstream(Data() / "scenes" / (scene + ".json")) << text;
    }
    std::filesystem::path Data() const { return m_dir.m_path / "data"; }
    TempDir m_dir;
};

// Serves as the failure message of the assertions, so that a wrong count also shows what was
// reported. No problems give an empty text.
std::string All(const std::vector<LevelValidator::Problem>& problems)
{
    std::string text;
    for (const auto& p : problems)
        text += LevelValidator::Describe(p) + "\n";
    return text;
}

} // namespace

TEST(LevelValidator, ChecksEachSceneOfTheLevelTableOnce)
{
    // The order is that in which the table first names each scene. The table has seven records but
    // names five different scenes, so this also pins that a repeated name is listed once.
    const std::vector<std::string> expected{
        "supermarket8 - tutorial", "supermarket7 - single room", "supermarket6 - 2 rooms",
        "supermarket4 - multilevel, with side room", "supermarket9 - car on high platform"};
    EXPECT_EQ(LevelValidator(AISLEMOB_DATA_DIR).LevelScenes(), expected);
}

TEST(LevelValidator, NamesEveryMissingObjectAndTheFile)
{
    DataCopy data;
    data.UseFixture("bare chunk", "bare");
    // Seven of the eight come from counting objects in the scene's description; the Flock Manager
    // is noticed later, when the scene is run. An incomplete scene must therefore still get
    // through both halves of the check.
    auto problems = LevelValidator(data.Data()).Check("bare");
    const std::string text = All(problems);
    for (const char* what :
         {"the chunk's end point", "the spawn point", "the invisible walls", "items (Pickupable)",
          "the truck zone (DeliveryZone)", "the front doors", "the tally corner", "the Flock Manager"})
        EXPECT_NE(text.find(what), std::string::npos) << what << "\n" << text;
    // The count makes the list above complete: a ninth problem would pass the search for each name
    // but fails here.
    EXPECT_EQ(problems.size(), 8u) << text;
    // Searching backwards from position 0 can match only at position 0, so this is a test for how
    // the text begins. No object path stands between the scene's name and "missing", because an
    // absent object has no path.
    for (const auto& p : problems)
        EXPECT_EQ(LevelValidator::Describe(p).rfind("scenes/bare.json: \"bare\": missing ", 0), 0u);
}

TEST(LevelValidator, ReportsASceneThatDoesNotLoadWithTheLoadersMessage)
{
    DataCopy data;
    data.Write(
        "broken",
        R"({"objects": [{"name": "Chunk", "components": [{"type": "ZendriGameplay.Chunk", "m_wobble": 1}]}]})");
    auto problems = LevelValidator(data.Data()).Check("broken");
    // A scene that does not load ends the check at once, so no absent spawn point or walls are
    // listed beside it. The assertion must stop the test, since the lines below index the first
    // problem.
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].m_what.find("does not load"), std::string::npos);
    EXPECT_NE(problems[0].m_what.find("m_wobble"), std::string::npos) << problems[0].m_what;
}

TEST(LevelValidator, FindsNothingMissingInTheShippedLevels)
{
    LevelValidator validator(AISLEMOB_DATA_DIR);
    // An empty list would pass without checking a scene; the test of the level table's scenes
    // above pins that it is not empty.
    for (const std::string& scene : validator.LevelScenes())
    {
        auto problems = validator.Check(scene);
        EXPECT_TRUE(problems.empty()) << All(problems);
    }
}

// A small playable level, each time with one mistake a level designer makes: the validator names
// the file, the object and what is wrong, and nothing else. The level as it is passes.
TEST(LevelValidator, RefusesLevelsThatCannotBeWonNamingTheObject)
{
    const struct
    {
        // Also the name of the scene file written for the case, so it must be unique in the table
        // and usable as a file name.
        const char* m_mistake;
        std::vector<std::string> m_objects; // children of the chunk changed
        // Applied as a JSON merge patch: objects merge key by key, while an array is replaced
        // whole. {"position": [3, 0, 10]} moves the spawn point and leaves its components as they
        // were.
        const char* m_change;               // merged into each; null removes them
        // A part of the described problem; the file's name in front of it is checked separately.
        const char* m_expected;             // "" for no problem at all
    } cases[] = {
        {"none", {}, "{}", ""},
        {"spawn point in a shelf",
         {"Spawn Point"},
         R"({"position": [3, 0, 10]})",
         "Chunk/Spawn Point: the spawn point is inside \"Chunk/Shelf\""},
        {"spawn point outside the walls",
         {"Spawn Point"},
         R"({"position": [0, 0, 30]})",
         "Chunk/Spawn Point: the spawn point is outside the invisible walls"},
        {"spawn point below the floor",
         {"Spawn Point"},
         R"({"position": [0, -4, 2]})",
         "Chunk/Spawn Point: the spawn point is below the floor"},
        {"spawn point at 1e39",
         {"Spawn Point"},
         R"({"position": [0, 0, 1e39]})",
         "object \"Chunk/Spawn Point\": field \"position\": out of range"},
        {"truck far off",
         {"Truck"},
         R"({"position": [60, 0, 19]})",
         "Chunk/Truck/TruckZone: the truck zone cannot be reached from the spawn point"},
        {"truck zone of size 0",
         {"Truck"},
         R"({"overrides": {"TruckZone": {"scale": [1, 1, 0]}}})",
         "Chunk/Truck/TruckZone: the truck zone has no size"},
        {"item below the floor",
         {"Watermelon"},
         R"({"position": [-3, -3, 12]})",
         "Chunk/Watermelon: the item is below the floor"},
        {"item beyond the walls",
         {"Watermelon"},
         R"({"position": [-3, 0.22, 30]})",
         "Chunk/Watermelon: no Watermelon of the level can be reached from the spawn point"},
        {"item in the truck zone",
         {"SodaCan"},
         R"({"position": [2, 0.16, 14.95]})",
         "Chunk/SodaCan: starts inside the truck zone \"Chunk/Truck/TruckZone\""},
        {"one item", {"Watermelon"}, "null", "Chunk/SodaCan: the only item: a level needs at least two"},
        {"all values 0",
         {"SodaCan", "Watermelon"},
         R"({"overrides": {"": {"components": {"Pickupable": {"m_value": 0}}}}})",
         "Chunk: every item is worth 0: the level pays nothing"},
        {"no flock manager", {"Flock Manager"}, "null", "missing the Flock Manager"},
        {"broken flock manager",
         {"Flock Manager"},
         R"({"components": [{"type": "FlockManager", "m_forceMultiplier": 0}]})",
         "Chunk/Flock Manager: FlockManager m_forceMultiplier is 0: the crowd cannot move"},
    };
    // One copy of the data serves all the cases, because each writes a scene of its own name and
    // checks only that one.
    DataCopy data;
    nlohmann::json base;
    std::ifstream(std::filesystem::path(AISLEMOB_TOOLS_FIXTURES) / "small level.json") >> base;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_mistake);
        // Each case starts again from the unchanged level, so mistakes do not pile up from one
        // case to the next.
        nlohmann::json level = base;
        // A reference into level, so the edits below end up in the text that is written. The
        // fixture's first root object has to be the chunk.
        nlohmann::json& children = level["objects"][0]["children"];
        const nlohmann::json change = nlohmann::json::parse(c.m_change);
        // Counts down because children may be erased on the way: erasing index 2 of 5 moves only 3
        // and 4, which have been visited already.
        for (size_t i = children.size(); i-- > 0;)
            if (std::count(c.m_objects.begin(), c.m_objects.end(), children[i]["name"].get<std::string>()))
            {
                // Removal needs its own branch: merging null into a child would turn it into a
                // null entry and leave that in the array.
                if (change.is_null())
                    children.erase(i);
                else
                    children[i].merge_patch(change);
            }
        // JSON keeps 1e39 as a double, so it is written out unharmed and reaches the loader, where
        // it exceeds the largest float, about 3.4e38.
        data.Write(c.m_mistake, level.dump());
        const auto problems = LevelValidator(data.Data()).Check(c.m_mistake);
        // The unchanged level has to pass, or the single problem asked of the other cases could
        // come from the fixture itself.
        if (std::string(c.m_expected).empty())
        {
            EXPECT_TRUE(problems.empty()) << All(problems);
            continue;
        }
        // A bad spawn point gives one problem only because the validator stops there; otherwise
        // the goods and the truck would be reported as out of reach as well.
        ASSERT_EQ(problems.size(), 1u) << All(problems);
        const std::string text = LevelValidator::Describe(problems[0]);
        EXPECT_EQ(text.rfind("scenes/" + std::string(c.m_mistake) + ".json: ", 0), 0u) << text;
        EXPECT_NE(text.find(c.m_expected), std::string::npos) << text;
    }
}

// A target of 0 in the level table wins that level before play starts; the table check names it.
TEST(LevelValidator, RefusesALevelTableWithATargetOfZero)
{
    DataCopy data;
    // The table passes before the change, so the one problem found below comes from the zero.
    EXPECT_TRUE(LevelValidator(data.Data()).CheckTable().empty());

    nlohmann::json main;
    std::ifstream(data.Data() / "scenes/Main.json") >> main;
    // Looks at root objects only. The list written here takes the place of the records' own
    // targets, and its third entry, index 2, is the zero; the other six are above it.
    for (auto& object : main["objects"])
        if (object.contains("components"))
            for (auto& component : object["components"])
                if (component["type"] == "GameManager")
                    component["m_targetPercentages"] = {60, 75, 0, 120, 200, 2000, 20000};
    data.Write("Main", main.dump());
    const auto problems = LevelValidator(data.Data()).CheckTable();
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    EXPECT_EQ(LevelValidator::Describe(problems[0]),
              "scenes/Main.json: \"supermarket6 - 2 rooms\": level 2 of the level table (GameManager "
              "m_targetPercentages): a target of 0 % of the level's value: it is won before play starts");
}

// The fixture is a small complete level whose truck has its zone switched off: the zone is the one
// thing reported, and the same level with the zone back in passes.
TEST(LevelValidator, CatchesALevelWithItsTruckZoneRemoved)
{
    DataCopy data;
    const std::string scene = "supermarket8 - tutorial";
    data.UseFixture("tutorial without its truck zone", scene);
    // The zone's object is inactive, so it is skipped by the count of zones and by the run of the
    // level alike, and its absence is reported once.
    auto problems = LevelValidator(data.Data()).Check(scene);
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    EXPECT_EQ(LevelValidator::Describe(problems[0]), "scenes/supermarket8 - tutorial.json: \"supermarket8 - "
                                                     "tutorial\": missing the truck zone (DeliveryZone)");

    // Reads the fixture back from under the tutorial's name, where UseFixture put it.
    nlohmann::json level;
    std::ifstream(data.Data() / "scenes" / (scene + ".json")) >> level;
    // The truck's overrides are what switches its zone off; without them the truck comes as its
    // template describes it.
    for (auto& child : level["objects"][0]["children"])
        if (child["name"] == "Truck")
            child.erase("overrides");
    data.Write("with its zone", level.dump());
    EXPECT_TRUE(LevelValidator(data.Data()).Check("with its zone").empty());
}

namespace
{
// The shipped level table with one record appended.
void AddRecord(const DataCopy& data, const nlohmann::json& record)
{
    nlohmann::json table;
    // The reading stream is gone at the end of this statement, before the same file is opened for
    // writing, which empties it.
    std::ifstream(data.Data() / "assets/levels.json") >> table;
    // Appended last, so the new record becomes level 7 after the shipped levels 0 to 6.
    table["m_levels"].push_back(record);
    std::ofstream(data.Data() / "assets/levels.json") << table.dump(4);
}
} // namespace

// The table and the scenes must match: a record names scenes that exist, and a level scene (a chunk
// with a spawn point) has a record; the file that is wrong is named.
TEST(LevelValidator, TheLevelTableAndTheLevelScenesMatch)
{
    // The shipped table and scenes match, so the single problem in each case below is the one
    // planted there.
    EXPECT_TRUE(LevelValidator(AISLEMOB_DATA_DIR).CheckTable().empty())
        << All(LevelValidator(AISLEMOB_DATA_DIR).CheckTable());
    const struct
    {
        const char* m_case;
        // Empty when the case adds no scene.
        std::string m_extraScene;     // copied from the tutorial under this name
        // A JSON null, made from nullptr, when the case adds no record.
        nlohmann::json m_extraRecord; // appended to the table
        std::string m_expected;       // the one problem
    } cases[] = {
        {"a record naming no file",
         "",
         {{"m_scenes", {"supermarket99"}}, {"m_targetPercentage", 50}, {"m_cursorOpacity", 1}},
         "assets/levels.json: \"level 7\": missing the scene \"supermarket99\" it names "
         "(scenes/supermarket99.json)"},
        {"a record without a scene",
         "",
         {{"m_scenes", nlohmann::json::array()}, {"m_targetPercentage", 50}, {"m_cursorOpacity", 1}},
         "a level names at least one scene"},
        {"a level scene without a record", "supermarket10 - extra", nullptr,
         "scenes/supermarket10 - extra.json: \"supermarket10 - extra\": missing its record in the level "
         "table "
         "(assets/levels.json)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_case);
        DataCopy data;
        if (!c.m_extraScene.empty())
            std::filesystem::copy_file(data.Data() / "scenes/supermarket8 - tutorial.json",
                                       data.Data() / "scenes" / (c.m_extraScene + ".json"));
        if (!c.m_extraRecord.is_null())
            AddRecord(data, c.m_extraRecord);
        // The record with an empty scene list makes the table itself fail to load. CheckTable then
        // stops after that one problem, and the text expected for the case is part of the load
        // error.
        const auto problems = LevelValidator(data.Data()).CheckTable();
        ASSERT_EQ(problems.size(), 1u) << All(problems);
        const std::string text = LevelValidator::Describe(problems[0]);
        EXPECT_NE(text.find(c.m_expected), std::string::npos) << text;
        // A scene without a record is reported against the scene's own file, the other two cases
        // against the table.
        EXPECT_EQ(problems[0].m_file.rfind(c.m_extraScene.empty() ? "assets/levels.json" : "scenes/", 0), 0u);
    }
}

// The README's way to add a level: its scene and one record. The validator passes it, and the game
// plays it as that level with that record's target and cursor.
TEST(LevelValidator, ALevelAddedByItsSceneAndOneRecordIsCheckedAndPlayed)
{
    DataCopy data;
    const std::string scene = "supermarket10 - new";
    std::filesystem::copy_file(data.Data() / "scenes/supermarket7 - single room.json",
                               data.Data() / "scenes" / (scene + ".json"));
    AddRecord(data, {{"m_scenes", {scene}}, {"m_targetPercentage", 50}, {"m_cursorOpacity", 0.6}});
    LevelValidator validator(data.Data());
    EXPECT_TRUE(validator.CheckTable().empty()) << All(validator.CheckTable());
    // Scenes are listed in table order and this name is new, so the appended record puts it last.
    EXPECT_EQ(validator.LevelScenes().back(), scene);
    EXPECT_TRUE(validator.Check(scene).empty()) << All(validator.Check(scene));

    // Check runs each level in a child process, so none of the game's managers from the calls
    // above exist here when this engine starts.
    TestEngine e(data.Data());
    // Both values are stored before Main is loaded, so the game finds them when it starts. 7 is
    // the index of the appended record.
    e->Store().SetInt("FTUE", 1);
    e->Store().SetInt("CurrentLevel", 7);
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    // The manager may not exist yet in the first frames, so it is tested before its player is
    // asked for.
    ASSERT_TRUE(e.RunUntil([] { return GameManager::Existing() && GameManager::Existing()->Player(); }, 60));
    const GameManager& manager = *GameManager::Existing();
    EXPECT_EQ(manager.LastLevelLoaded(), 7);
    EXPECT_EQ(ZendriGameplay::ScenarioManager::Instance()->LoadedChunkNames(7),
              std::vector<std::string>{scene});
    // With a total of 0 the comparison below would hold for any percentage.
    ASSERT_GT(manager.LevelTotalValue(), 0);
    EXPECT_EQ(manager.LevelTargetValue(), manager.LevelTotalValue() * 50 / 100);
    EXPECT_FLOAT_EQ(manager.m_cursorMaterial->Colour().a, 0.6f);
}
