#include "tools/LevelValidator.h"
#include "TestEngine.h"
#include "game/flow/GameManager.h"
#include "game/flow/ScenarioManager.h"
#include "platform/render/Material.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using tools::LevelValidator;

namespace
{

// A copy of the shipped data folder where some scenes are replaced by fixtures from tests/tools.
struct DataCopy
{
    DataCopy()
    {
        std::filesystem::copy(AISLEMOB_DATA_DIR, m_dir.m_path / "data",
                              std::filesystem::copy_options::recursive);
    }
    void UseFixture(const std::string& fixture, const std::string& asScene)
    {
        std::filesystem::copy_file(std::filesystem::path(AISLEMOB_TOOLS_FIXTURES) / (fixture + ".json"),
                                   Data() / "scenes" / (asScene + ".json"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void Write(const std::string& scene, const std::string& text)
    {
        std::ofstream(Data() / "scenes" / (scene + ".json")) << text;
    }
    std::filesystem::path Data() const { return m_dir.m_path / "data"; }
    TempDir m_dir;
};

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
    const std::vector<std::string> expected{
        "supermarket8 - tutorial", "supermarket7 - single room", "supermarket6 - 2 rooms",
        "supermarket4 - multilevel, with side room", "supermarket9 - car on high platform"};
    EXPECT_EQ(LevelValidator(AISLEMOB_DATA_DIR).LevelScenes(), expected);
}

TEST(LevelValidator, NamesEveryMissingObjectAndTheFile)
{
    DataCopy data;
    data.UseFixture("bare chunk", "bare");
    auto problems = LevelValidator(data.Data()).Check("bare");
    const std::string text = All(problems);
    for (const char* what :
         {"the chunk's end point", "the spawn point", "the invisible walls", "items (Pickupable)",
          "the truck zone (DeliveryZone)", "the front doors", "the tally corner"})
        EXPECT_NE(text.find(what), std::string::npos) << what << "\n" << text;
    EXPECT_EQ(problems.size(), 7u) << text;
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
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].m_what.find("does not load"), std::string::npos);
    EXPECT_NE(problems[0].m_what.find("m_wobble"), std::string::npos) << problems[0].m_what;
}

TEST(LevelValidator, FindsNothingMissingInTheShippedLevels)
{
    LevelValidator validator(AISLEMOB_DATA_DIR);
    for (const std::string& scene : validator.LevelScenes())
    {
        auto problems = validator.Check(scene);
        EXPECT_TRUE(problems.empty()) << All(problems);
    }
}

// The fixture is a small complete level whose truck has its zone switched off: the zone is the one
// thing reported, and the same level with the zone back in passes.
TEST(LevelValidator, CatchesALevelWithItsTruckZoneRemoved)
{
    DataCopy data;
    const std::string scene = "supermarket8 - tutorial";
    data.UseFixture("tutorial without its truck zone", scene);
    auto problems = LevelValidator(data.Data()).Check(scene);
    ASSERT_EQ(problems.size(), 1u) << All(problems);
    EXPECT_EQ(LevelValidator::Describe(problems[0]), "scenes/supermarket8 - tutorial.json: \"supermarket8 - "
                                                     "tutorial\": missing the truck zone (DeliveryZone)");

    nlohmann::json level;
    std::ifstream(data.Data() / "scenes" / (scene + ".json")) >> level;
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
    std::ifstream(data.Data() / "assets/levels.json") >> table;
    table["m_levels"].push_back(record);
    std::ofstream(data.Data() / "assets/levels.json") << table.dump(4);
}
} // namespace

// The table and the scenes must match: a record names scenes that exist, and a level scene (a chunk
// with a spawn point) has a record; the file that is wrong is named.
TEST(LevelValidator, TheLevelTableAndTheLevelScenesMatch)
{
    EXPECT_TRUE(LevelValidator(AISLEMOB_DATA_DIR).CheckTable().empty())
        << All(LevelValidator(AISLEMOB_DATA_DIR).CheckTable());
    const struct
    {
        const char* m_case;
        std::string m_extraScene;     // copied from the tutorial under this name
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
        const auto problems = LevelValidator(data.Data()).CheckTable();
        ASSERT_EQ(problems.size(), 1u) << All(problems);
        const std::string text = LevelValidator::Describe(problems[0]);
        EXPECT_NE(text.find(c.m_expected), std::string::npos) << text;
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
    EXPECT_EQ(validator.LevelScenes().back(), scene);
    EXPECT_TRUE(validator.Check(scene).empty()) << All(validator.Check(scene));

    TestEngine e(data.Data());
    e->Store().SetInt("FTUE", 1);
    e->Store().SetInt("CurrentLevel", 7);
    e->LoadScene("Main", platform::LoadMode::SINGLE);
    ASSERT_TRUE(e.RunUntil([] { return GameManager::Existing() && GameManager::Existing()->Player(); }, 60));
    const GameManager& manager = *GameManager::Existing();
    EXPECT_EQ(manager.LastLevelLoaded(), 7);
    EXPECT_EQ(ZendriGameplay::ScenarioManager::Instance()->LoadedChunkNames(7),
              std::vector<std::string>{scene});
    ASSERT_GT(manager.LevelTotalValue(), 0);
    EXPECT_EQ(manager.LevelTargetValue(), manager.LevelTotalValue() * 50 / 100);
    EXPECT_FLOAT_EQ(manager.m_cursorMaterial->Colour().a, 0.6f);
}
