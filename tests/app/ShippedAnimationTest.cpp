#include "TestEngine.h"
#include "platform/data/DataLoader.h"

#include <gtest/gtest.h>

// The shipped clips name the game's components in their events: they load with every type known.
TEST(AnimationData, EveryShippedAnimationAssetLoads)
{
    TestEngine engine;
    const auto assets = std::filesystem::path(AISLEMOB_DATA_DIR) / "assets";
    int loaded = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(assets / "animation"))
        if (entry.path().extension() == ".json")
        {
            const std::string name =
                std::filesystem::relative(entry.path(), assets).replace_extension().string();
            EXPECT_NO_THROW(engine->Data().LoadAsset(name)) << name;
            ++loaded;
        }
    EXPECT_GT(loaded, 0);
}
