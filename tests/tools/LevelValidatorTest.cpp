/*
 * Checks the level validator from both sides: the shipped levels must give no problems, and
 * damaged scenes must give exactly the expected ones. A test that needs a bad scene makes a
 * temporary copy of the data folder, puts a fixture or literal JSON into its scenes folder and
 * runs Check on the copy, so the shipped data is only read. Results are compared through Describe
 * and m_what, which makes the wording of the messages part of what is tested.
 */
#include "tools/LevelValidator.h"
#include "TestEngine.h"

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
        // Scenes sit in a subfolder of the data folder, so the copy has to be recursive; a plain
        // copy takes only the files at the top level.
        std::filesystem::copy(AISLEMOB_DATA_DIR, m_dir.m_path / "data",
                              std::filesystem::copy_options::recursive);
    }
    void UseFixture(const std::string& fixture, const std::string& asScene)
    {
        // Overwriting lets a fixture take the place of a shipped scene; without the option
        // copy_file throws when the target exists.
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

// The comparison depends on order: LevelScenes keeps the first appearance of each name and drops
// repeats.
TEST(LevelValidator, ChecksEachSceneOfTheLevelTableOnce)
{
    const std::vector<std::string> expected{
        "supermarket8 - tutorial", "supermarket7 - single room", "supermarket6 - 2 rooms",
        "supermarket4 - multilevel, with side room", "supermarket9 - car on high platform"};
    EXPECT_EQ(LevelValidator::LevelScenes(), expected);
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
    // The exact count shows that absent parts bring no follow-up reports: with no DeliveryZone
    // there is no separate complaint about its bin.
    EXPECT_EQ(problems.size(), 7u) << text;
    for (const auto& p : problems)
        EXPECT_EQ(LevelValidator::Describe(p).rfind("scenes/bare.json: \"bare\": missing ", 0), 0u);
}

TEST(LevelValidator, ReportsASceneThatDoesNotLoadWithTheLoadersMessage)
{
    DataCopy data;
    // The loader refuses the unknown field m_wobble, and Check returns right after that, so one
    // problem is all there can be.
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
    for (const std::string& scene : LevelValidator::LevelScenes())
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
    // The fixture switches the zone off through the Truck child's overrides, so erasing them
    // brings it back.
    for (auto& child : level["objects"][0]["children"])
        if (child["name"] == "Truck")
            child.erase("overrides");
    data.Write("with its zone", level.dump());
    EXPECT_TRUE(LevelValidator(data.Data()).Check("with its zone").empty());
}
