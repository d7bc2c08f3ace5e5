#include "TestEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> ShippedScenes()
{
    std::vector<std::string> names;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(AISLEMOB_DATA_DIR) / "scenes"))
        if (entry.path().extension() == ".json")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string TestName(const testing::TestParamInfo<std::string>& info)
{
    std::string name;
    for (char c : info.param)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

class ShippedScene : public testing::TestWithParam<std::string>
{
};

} // namespace

// Every shipped scene loads on its own with every type known and runs a second of frames; the
// platform tests use their own fixtures, so this is where the shipped labs are loaded.
TEST_P(ShippedScene, LoadsAndRuns)
{
    TestEngine engine;
    ASSERT_TRUE(engine->CanLoadScene(GetParam()));
    EXPECT_NO_THROW({
        engine->LoadScene(GetParam(), platform::LoadMode::SINGLE);
        engine.Frames(60);
    });
}

INSTANTIATE_TEST_SUITE_P(SceneData, ShippedScene, testing::ValuesIn(ShippedScenes()), TestName);
