#include "TestEngine.h"
#include "tools/DataFuzzer.h"

#include <gtest/gtest.h>

// Mutants of every shipped data file go through the real loader: each loads or is refused with an
// error naming its file, and none crashes, hangs, leaks or leaves objects behind.
namespace
{
void FuzzKind(tools::DataFuzzer::Kind kind, int mutantsPerFile, unsigned seed)
{
    TempDir dir;
    tools::DataFuzzer fuzzer(AISLEMOB_DATA_DIR, dir.m_path / "data");
    std::mt19937 random(seed);
    int tried = 0, loaded = 0;
    for (const auto& file : fuzzer.Files())
    {
        if (file.m_kind != kind)
            continue;
        const std::string original = fuzzer.Original(file);
        // The shipped file itself loads.
        auto baseline = fuzzer.Try(file, original);
        EXPECT_TRUE(baseline.m_loaded) << file.m_relative << ": " << baseline.m_error << baseline.m_fault;
        for (int i = 0; i < mutantsPerFile; ++i)
        {
            std::string what;
            const std::string mutant = fuzzer.Mutate(file, original, random, what);
            const auto outcome = fuzzer.Try(file, mutant);
            ++tried;
            loaded += outcome.m_loaded;
            EXPECT_EQ(outcome.m_fault, "")
                << file.m_relative << " (" << what << ")\nmutant: " << mutant.substr(0, 400);
        }
    }
    EXPECT_GT(tried, 0);
    // Mutations must not be so crude that nothing of them loads, nor so mild that everything does.
    EXPECT_GT(loaded, 0);
    EXPECT_LT(loaded, tried);
}
} // namespace

TEST(DataFuzz, MutatedScenesLoadOrAreRefusedWithALocatedError)
{
    FuzzKind(tools::DataFuzzer::Kind::SCENE, 4, 11);
}

TEST(DataFuzz, MutatedTemplatesLoadOrAreRefusedWithALocatedError)
{
    FuzzKind(tools::DataFuzzer::Kind::TEMPLATE, 2, 12);
}

TEST(DataFuzz, MutatedAssetsLoadOrAreRefusedWithALocatedError)
{
    FuzzKind(tools::DataFuzzer::Kind::ASSET, 2, 13);
}
