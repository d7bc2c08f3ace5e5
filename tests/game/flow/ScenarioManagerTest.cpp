/*
 * Drives the scenario loader without a game around it: which scenes a level number brings, how
 * chunks are registered and placed, and when the callbacks run. Generating and cleaning finish
 * later, through a callback, so the tests run frames until a flag is set. Scenes are compared by
 * name against those present before the first load. The last test leaves the loader aside and
 * checks that level progress reaches the store.
 */
#include "game/flow/ScenarioManager.h"
#include "TestEngine.h"
#include "game/LevelTable.h"

#include <algorithm>
#include <gtest/gtest.h>

using ZendriGameplay::GameProgressManager;
using ZendriGameplay::ScenarioManager;

namespace
{
// Holds an engine with a scenario manager and helpers to play one scenario at a time. The test
// framework builds a new fixture for each test, so a loader mode or loop setting changed in one
// does not carry over to the next.
struct Scenarios : ::testing::Test
{
    TestEngine m_engine;
    ScenarioManager* m_manager = nullptr;

    void SetUp() override
    {
        // The loader on its own, as the main scene configures it, without a game loading levels.
        platform::Object* managers = m_engine->CreateObject("Managers");
        // Inactive until the loop setting is in place, so the manager does not come alive with its
        // default value.
        managers->SetActive(false);
        managers->AddComponent<ScenarioManager>()->m_loopedLevelbuffer = 3;
        managers->SetActive(true);
        m_engine.Frames(1);
        m_manager = ScenarioManager::Instance();
        ASSERT_NE(m_manager, nullptr);
        // The scene that holds objects made in code is not the loader's.
        for (const auto& s : m_engine.m_engine.Scenes())
            m_before.push_back(s->Name());
    }
    // Names of the scenes that existed before any scenario was generated; LoadedScenes leaves them
    // out.
    std::vector<std::string> m_before;
    // Filters by name and keeps repeats, so a scenario made of five copies of one scene gives five
    // entries.
    std::vector<std::string> LoadedScenes() const
    {
        std::vector<std::string> names;
        for (const auto& s : m_engine.m_engine.Scenes())
            if (!s->IsPersistent() && s->Name() != "Main" &&
                std::find(m_before.begin(), m_before.end(), s->Name()) == m_before.end())
                names.push_back(s->Name());
        return names;
    }
    // Generates, waits for the completion, returns what was loaded; then cleans again.
    std::vector<std::string> Play(int scenario)
    {
        bool loaded = false;
        m_manager->GenerateScenario(
            scenario, [&] { loaded = true; }, false);
        EXPECT_TRUE(m_engine.RunUntil([&] { return loaded; }, 5));
        // Taken before the cleaning, which removes the scenes being reported. The check after it
        // makes each call leave the engine empty for the next one.
        std::vector<std::string> scenes = LoadedScenes();
        bool cleaned = false;
        m_manager->CleanScenario(scenario, [&] { cleaned = true; });
        EXPECT_TRUE(m_engine.RunUntil([&] { return cleaned; }, 5));
        EXPECT_TRUE(LoadedScenes().empty()) << "scenario " << scenario << " left scenes behind";
        return scenes;
    }
};
} // namespace

TEST_F(Scenarios, SimpleLevelsLoadTheirOneSceneAndLoopPastTheTable)
{
    EXPECT_EQ(Play(3), std::vector<std::string>{"supermarket4 - multilevel, with side room"});
    EXPECT_EQ(Play(0), std::vector<std::string>{"supermarket8 - tutorial"});
    m_manager->m_loopedLevelbuffer = 3;
    // Table rows for levels 7 to 12. With a buffer of 3 the last three rows repeat, so level 7
    // gives row 4, level 9 gives row 6 and level 10 is back at row 4.
    const int expected[] = {4, 5, 6, 4, 5, 6};
    for (int level = 7; level <= 12; ++level)
        EXPECT_EQ(Play(level), LevelTable::Load(m_engine->Data())->m_levels[expected[level - 7]].m_scenes)
            << level;
}

TEST_F(Scenarios, LastLevelRepeatsForeverAndIsRecordedUnderSix)
{
    // With -1 the levels past the table do not cycle: level 9 gets the last row, where a buffer of
    // 3 would also reach it but level 10 would not.
    m_manager->m_loopedLevelbuffer = -1;
    bool loaded = false;
    m_manager->GenerateScenario(
        9, [&] { loaded = true; }, false);
    m_engine.RunUntil([&] { return loaded; }, 5);
    EXPECT_EQ(LoadedScenes(), std::vector<std::string>{"supermarket9 - car on high platform"});
    EXPECT_EQ(m_manager->GetChunksForLevel(9).size(), 1u) << "chunks register under the level's own number";
    // The names of loaded chunks are kept under the table row, 6, while the chunks themselves are
    // found under the requested level, 9.
    EXPECT_EQ(m_manager->LoadedChunkNames(6),
              std::vector<std::string>{"supermarket9 - car on high platform"});
    bool cleaned = false;
    m_manager->CleanScenario(9, [&] { cleaned = true; });
    m_engine.RunUntil([&] { return cleaned; }, 5);
    EXPECT_TRUE(LoadedScenes().empty());
    EXPECT_TRUE(m_manager->LoadedChunkNames(6).empty());
}

TEST_F(Scenarios, CompletionRunsOneFrameAfterTheLoadWithEveryObjectStarted)
{
    uint64_t requested = m_engine->GetTime().FrameCount();
    uint64_t completedAt = 0;
    bool chunkStarted = false;
    m_manager->GenerateScenario(
        1,
        [&]
        {
            // Frame number and chunk state are recorded inside the callback, since what counts is
            // how things stand at the moment of completion, not after the frames that follow.
            completedAt = m_engine->GetTime().FrameCount();
            auto chunks = m_manager->GetChunksForLevel(1);
            chunkStarted = chunks.size() == 1 && chunks[0]->IsStarted();
        },
        false);
    // More frames than the one expected, so a late completion shows up as a wrong frame number; if
    // none came, completedAt would still be 0.
    m_engine.Frames(3);
    EXPECT_EQ(completedAt, requested + 1);
    EXPECT_TRUE(chunkStarted);
}

TEST_F(Scenarios, SuccessiveScenariosAreLaidEndToEnd)
{
    // Generates a scenario and returns its first chunk without cleaning; at(0) throws if no chunk
    // was registered, which fails the test.
    auto load = [&](int n)
    {
        bool done = false;
        m_manager->GenerateScenario(
            n, [&] { done = true; }, false);
        m_engine.RunUntil([&] { return done; }, 5);
        return m_manager->GetChunksForLevel(n).at(0);
    };
    ZendriGameplay::Chunk* first = load(0);
    // The end point is relative to the chunk, so the chunk's position is added. The sum is copied
    // out here because the chunk is cleaned away before the second one is compared with it.
    glm::vec3 end = first->GetTransform().Position() + first->EndPoint();
    EXPECT_EQ(ScenarioManager::NextChunkPosition(), end);
    bool cleaned = false;
    m_manager->CleanScenario(0, [&] { cleaned = true; });
    m_engine.RunUntil([&] { return cleaned; }, 5);
    ZendriGameplay::Chunk* second = load(1);
    // The second chunk starts where the first ended although the first is gone, so cleaning must
    // not reset the running position.
    EXPECT_EQ(second->GetTransform().Position(), end);
    EXPECT_EQ(ScenarioManager::CurrentChunkPosition(), end);
}

TEST_F(Scenarios, DifficultyModesComposeFromTheTemplateChunk)
{
    for (auto mode :
         {ScenarioManager::Loader::OVERRIDE_DIFFICULTY, ScenarioManager::Loader::SCALE_DIFFICULTY})
    {
        m_manager->Configure(mode, nullptr, false);
        // Scenario 0 is composed of five template chunks in both modes, even though neither is
        // given an asset.
        EXPECT_EQ(Play(0), std::vector<std::string>(5, "Template"));
        EXPECT_EQ(m_manager->GetScenarioSize(0), 5);
    }
    // With the last argument true, scenario 10 comes out as four chunks, and the size queries must
    // agree with what was loaded. Level 99 gives the same four.
    m_manager->Configure(ScenarioManager::Loader::SCALE_DIFFICULTY, nullptr, true);
    EXPECT_EQ(Play(10), std::vector<std::string>(4, "Template"));
    EXPECT_EQ(m_manager->GetScenarioSize(10), 4);
    EXPECT_EQ(m_manager->GetLevelSize(10), 4);
    EXPECT_EQ(m_manager->GetLevelSize(99), 4);

    // Without a difficulty asset the override mode loads nothing and still completes.
    m_manager->Configure(ScenarioManager::Loader::OVERRIDE_DIFFICULTY, nullptr, false);
    EXPECT_TRUE(Play(4).empty());
}

// No table has a row before 0: a negative number loads nothing in any mode and the game goes on.
TEST_F(Scenarios, ANegativeScenarioLoadsNothingAndStillCompletes)
{
    for (auto mode : {ScenarioManager::Loader::LOAD_SIMPLE, ScenarioManager::Loader::OVERRIDE_DIFFICULTY,
                      ScenarioManager::Loader::SCALE_DIFFICULTY})
    {
        m_manager->Configure(mode, nullptr, false);
        // One number just before the table and one far from it; Play also checks that both
        // callbacks arrive.
        for (int scenario : {-1, -1000000})
            EXPECT_TRUE(Play(scenario).empty()) << scenario;
    }
}

TEST_F(Scenarios, ASceneNameTheDataLacksIsSkippedAndTheScenarioStillCompletes)
{
    // Asks for a scene by name, so the level table plays no part; 2 is the number its chunks would
    // be listed under.
    bool loaded = false;
    EXPECT_NO_THROW(m_manager->GenerateSceneByName(
        2, "no such scene", [&] { loaded = true; }, false));
    EXPECT_TRUE(m_engine.RunUntil([&] { return loaded; }, 5));
    EXPECT_TRUE(LoadedScenes().empty());
    EXPECT_TRUE(m_manager->LoadedChunkNames(2).empty());
}

TEST_F(Scenarios, CleaningAScenarioWithoutChunksLeavesItsScenesAndStillCompletes)
{
    bool cleaned = false;
    m_manager->CleanScenario(42, [&] { cleaned = true; });
    // A single frame has to be enough, since there is no chunk to wait for.
    m_engine.Frames(1);
    EXPECT_TRUE(cleaned);
}

TEST(GameProgress, FreshInstallIsLevelZeroAndCompletionsPersist)
{
    // A new engine stands for the fresh install; no scene is loaded and no frame is run.
    TestEngine e;
    EXPECT_EQ(GameProgressManager::Level(), 0);
    GameProgressManager::Instance()->LevelCompleted();
    GameProgressManager::Instance()->LevelCompleted();
    EXPECT_EQ(GameProgressManager::Level(), 2);
    // The key is spelled out here, so renaming it in the code fails the test: progress saved under
    // the old name would no longer be found.
    EXPECT_EQ(e->Store().GetInt("CurrentLevel"), 2);
    GameProgressManager::Instance()->SetLevel(5);
    // Read straight after SetLevel with no frame between, so the level has to be written to the
    // store at once.
    EXPECT_EQ(e->Store().GetInt("CurrentLevel"), 5);
}
