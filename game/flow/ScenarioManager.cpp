/*
 * Builds scenarios out of separately loaded scenes and removes them again, and also keeps the
 * player's level number and wraps scene loading by name. GenerateScenario picks scene names
 * according to the loader mode, and LoadChunk loads them and records their names. Chunks report
 * back through RegisterChunk, which moves the position for the next chunk and files the chunk
 * under the scenario being loaded. Chunks are kept by scenario index but names are looked up by
 * RecordNumber, so the two maps can use different keys for one scenario. Completion callbacks run
 * a frame after the work was requested.
 */
#include "game/flow/ScenarioManager.h"

#include "game/LevelTable.h"
#include "game/economy/KeyValueStoreExtension.h"
#include "game/flow/Chunks.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/data/Registration.h"
#include "platform/store/KeyValueStore.h"

#include <algorithm>

namespace ZendriGameplay
{

const LevelTable& ScenarioManager::Levels() const
{
    // Loaded on the first call and kept for the life of the manager; the member is mutable so that
    // const methods can fill it.
    if (!m_levels)
        m_levels = LevelTable::Load(platform::Engine::Current().Data());
    return *m_levels;
}

int ScenarioManager::SimpleLevelCount() const
{
    return Levels().Count();
}

void ScenarioManager::GenerateScenario(int scenarioIndex, Action scenarioLoaded, bool resetPosition)
{
    if (scenarioIndex < 0)
    {
        // No table has a row before 0; the completion still runs, so the game goes on.
        platform::Log::Line("ScenarioManager: no scenario " + std::to_string(scenarioIndex) +
                            "; nothing loaded");
        StartSequence(RunAfterOneFrame(std::move(scenarioLoaded)));
        return;
    }
    // Set before any scene is loaded, because RegisterChunk files chunks under this number.
    m_loadingScenario = scenarioIndex;
    // Starts the count afresh, so building the same scenario twice does not add up both runs.
    m_levelSizes[scenarioIndex] = 0;
    // Without a reset the new scenario continues where the last registered chunk ended.
    if (resetPosition)
        m_lastPosition = glm::vec3(0.0f);
    // Taken before the start offset is added, so CurrentChunkPosition() gives the scenario's
    // beginning without that offset.
    m_firsPosition = m_lastPosition;
    m_lastPosition += Chunks::SCENARIO_START_OFFSET;

    int number = scenarioIndex;
    LoadChunk(Chunks::StarterChunk, number);
    platform::Random& random = platform::Engine::Current().GetRandom();
    const int overrideCount = static_cast<int>(Chunks::LevelOverride.size());

    if (m_loader == Loader::LOAD_SIMPLE)
    {
        int level = scenarioIndex;
        if (scenarioIndex >= SimpleLevelCount())
        {
            // With -1 there is no loop and scenarios past the table repeat its last level. With 10
            // levels, scenario 14 plays level 9 and records that level's scenes under 9.
            if (m_loopedLevelbuffer == -1)
            {
                level = SimpleLevelCount() - 1;
                number = RecordNumber(scenarioIndex);
            }
            else
                level = GetLoopedLevel(scenarioIndex);
        }
        for (const std::string& scene : Levels().m_levels[static_cast<size_t>(level)].m_scenes)
            LoadChunk(scene, number);
        LoadChunk(Chunks::InBetweenChunk, number);
    }
    else if (scenarioIndex < overrideCount)
    {
        // A fixed list takes precedence in both difficulty modes. The in-between chunk goes only
        // between entries, so a list of A, B, C loads A, in-between, B, in-between, C.
        const auto& names = Chunks::LevelOverride[scenarioIndex];
        for (size_t i = 0; i < names.size(); ++i)
        {
            if (i > 0)
                LoadChunk(Chunks::InBetweenChunk, number);
            LoadChunk(names[i], number);
            ++m_levelSizes[scenarioIndex];
        }
    }
    else if (m_loader == Loader::SCALE_DIFFICULTY)
    {
        GenerateDifficultyArray(scenarioIndex);
        // Seeding from the scenario number gives the draws that follow the same starting state
        // each time this scenario is built.
        random.Seed(static_cast<uint32_t>(scenarioIndex + Chunks::RandomSeedFudge));
        if (m_assureEveryChunk)
            random.Range(0, static_cast<int>(m_difficultyArray.size()));
        for (size_t i = 0; i < m_difficultyArray.size(); ++i)
        {
            // Difficulties can grow without limit as scenarios go on, so those above 4 use the
            // list at index 4. The lower end needs no check, as GenerateDifficultyArray yields
            // nothing below 0.
            const auto& list = Chunks::ChunksByDifficulty[std::min(m_difficultyArray[i], 4)];
            const std::string& name = list[random.Range(0, static_cast<int>(list.size()) - 1)];
            if (i > 0)
                LoadChunk(Chunks::InBetweenChunk, number);
            LoadChunk(name, number);
            ++m_levelSizes[scenarioIndex];
        }
    }
    else // OVERRIDE_DIFFICULTY
    {
        random.Seed(static_cast<uint32_t>(scenarioIndex + Chunks::RandomSeedFudge));
        // Without an override asset, or with no row for this scenario, just the starter and final
        // chunks are requested.
        if (m_difficultyOverride && scenarioIndex < static_cast<int>(m_difficultyOverride->Levels.size()))
            for (Difficulty d : m_difficultyOverride->Levels[scenarioIndex].m_chunkDifficulties)
            {
                const auto& list = Chunks::ChunksByDifficulty[std::clamp(static_cast<int>(d), 0, 4)];
                LoadChunk(list[random.Range(0, static_cast<int>(list.size()))], number);
            }
    }

    LoadChunk(Chunks::FinalChunk, number);
    // The callback is moved into a sequence that waits a frame, so it does not run inside this
    // call.
    StartSequence(RunAfterOneFrame(std::move(scenarioLoaded)));
}

void ScenarioManager::GenerateSceneByName(int scenarioIndex, const std::string& sceneName,
                                          Action scenarioLoaded, bool resetPosition)
{
    // Loads a single scene without the starter, in-between or final chunks and without the start
    // offset. The callback runs even if the scene could not be loaded.
    m_loadingScenario = scenarioIndex;
    if (resetPosition)
        m_lastPosition = glm::vec3(0.0f);
    m_firsPosition = m_lastPosition;
    LoadChunk(sceneName, scenarioIndex);
    StartSequence(RunAfterOneFrame(std::move(scenarioLoaded)));
}

void ScenarioManager::LoadChunk(const std::string& name, int number)
{
    if (name.empty())
        return;
    // A name the data does not have is skipped, so the rest of the scenario still loads.
    if (!SceneHelper::LoadSceneByName(name, SceneHelper::Mode::ADDITIVE))
        return;
    // Recorded after the load was accepted, so UnloadScenario does not ask for scenes that were
    // skipped.
    m_loadedChunkNames[number].push_back(name);
}

int ScenarioManager::GetLoopedLevel(int levelIndex) const
{
    int b = m_loopedLevelbuffer;
    if (b < 1)
    {
        // No valid loop: play the last level rather than dividing by zero.
        platform::Log::Line("ScenarioManager: m_loopedLevelbuffer " + std::to_string(b) +
                            " gives no looped level; repeating the last level");
        return SimpleLevelCount() - 1;
    }
    // Cycles through the last b levels. With 10 levels and a buffer of 3, scenarios 10, 11, 12 and
    // 13 play levels 7, 8, 9 and 7.
    const int count = SimpleLevelCount();
    // A buffer larger than the table is cut to its size, so the loop then covers the whole table.
    b = std::min(b, count);
    return count - b + ((levelIndex - count) % b);
}

int ScenarioManager::RecordNumber(int scenarioIndex) const
{
    // Scenarios past the table share the last level's number in this mode: with 10 levels, both 12
    // and 14 give 9. The answer depends on the current loader and buffer, so changing them while
    // scenarios are loaded can make a lookup use another key.
    if (m_loader == Loader::LOAD_SIMPLE && m_loopedLevelbuffer == -1 && scenarioIndex >= SimpleLevelCount())
        return SimpleLevelCount() - 1;
    return scenarioIndex;
}

int ScenarioManager::GetLevelSize(int index) const
{
    const auto& sizes = Chunks::ScenarioSizes;
    // An index past the list uses its last size and a negative one its first.
    return sizes[std::clamp(index, 0, static_cast<int>(sizes.size()) - 1)];
}

void ScenarioManager::GenerateDifficultyArray(int scenarioIndex)
{
    platform::Random& random = platform::Engine::Current().GetRandom();
    int size = GetLevelSize(scenarioIndex);
    // Integer division makes the base difficulty rise by one each time another full step of
    // scenarios is passed; with a step of 5, scenarios 10 to 14 would share base 2.
    int total = scenarioIndex / Chunks::IncreaseDifficultEveryXLevels;
    m_difficultyArray.assign(std::max(size, 0), 0);
    if (size <= 0)
        return;
    // Each chunk is drawn around the base, and draws below 0 become 0, so early scenarios lean
    // towards the easiest list.
    for (int& d : m_difficultyArray)
        d = std::max(random.Range(total - 2, total + 1), 0);
    for (int m = size; m >= 2; --m)
        std::swap(m_difficultyArray[m - 1], m_difficultyArray[random.Range(0, m)]);
}

void ScenarioManager::RegisterChunk(Chunk& chunk)
{
    // The next position follows from where this chunk really stands and ends, so chunks must
    // register in the order they are laid out.
    m_lastPosition = chunk.GetTransform().Position() + chunk.EndPoint() + Chunks::CHUNK_BETWEEN_OFFSET +
                     Chunks::CHUNK_START_OFFSET;
    m_loadedChunkRoots[m_loadingScenario].emplace_back(&chunk);
}

std::vector<Chunk*> ScenarioManager::GetChunksForLevel(int index) const
{
    std::vector<Chunk*> chunks;
    // Looked up by the scenario index itself, not by RecordNumber. Chunks destroyed since they
    // registered are skipped.
    if (auto it = m_loadedChunkRoots.find(index); it != m_loadedChunkRoots.end())
        for (const auto& ref : it->second)
            if (Chunk* c = ref.Get())
                chunks.push_back(c);
    return chunks;
}

int ScenarioManager::GetScenarioSize(int index) const
{
    auto it = m_levelSizes.find(index);
    // A scenario that was not generated has size 0.
    return it == m_levelSizes.end() ? 0 : it->second;
}

const std::vector<std::string>& ScenarioManager::LoadedChunkNames(int index) const
{
    // A lasting empty list lets the method return a reference even when nothing is recorded.
    static const std::vector<std::string> none;
    auto it = m_loadedChunkNames.find(RecordNumber(index));
    return it == m_loadedChunkNames.end() ? none : it->second;
}

void ScenarioManager::Configure(Loader loader, std::shared_ptr<const ScenarioDifficulty> difficulty,
                                bool assureEveryChunk)
{
    m_loader = loader;
    m_difficultyOverride = std::move(difficulty);
    m_assureEveryChunk = assureEveryChunk;
}

void ScenarioManager::UnloadScenario(int index)
{
    auto roots = m_loadedChunkRoots.find(index);
    if (roots == m_loadedChunkRoots.end() || roots->second.empty())
        return; // a scenario is removable only through its chunks
    platform::Engine& engine = platform::Engine::Current();
    // The chunk objects are destroyed first, then the scenes recorded for the scenario are
    // unloaded by name.
    for (const auto& ref : roots->second)
        if (Chunk* c = ref.Get())
            engine.Destroy(&c->GetObject());
    if (auto names = m_loadedChunkNames.find(RecordNumber(index)); names != m_loadedChunkNames.end())
        for (const std::string& name : names->second)
            engine.UnloadScene(name);
}

void ScenarioManager::CleanScenario(int index, Action callback)
{
    StartSequence(CleanThenRun({index}, false, std::move(callback)));
}

void ScenarioManager::CleanAll(Action callback)
{
    std::vector<int> indices;
    for (const auto& [index, names] : m_loadedChunkNames)
        indices.push_back(index);
    // Both maps are needed because their keys can differ: scenario 14 may have its chunks under 14
    // and its names under 9. The search keeps an index found in both from being unloaded twice.
    for (const auto& [index, roots] : m_loadedChunkRoots)
        if (std::find(indices.begin(), indices.end(), index) == indices.end())
            indices.push_back(index);
    StartSequence(CleanThenRun(std::move(indices), true, std::move(callback)));
}

platform::Sequence ScenarioManager::CleanThenRun(std::vector<int> indices, bool all, Action callback)
{
    for (int index : indices)
    {
        UnloadScenario(index);
        // When everything is cleaned, the records stay until the loop has ended, so scenarios that
        // share one name record can each still find it.
        if (!all)
        {
            m_loadedChunkNames.erase(RecordNumber(index));
            m_loadedChunkRoots.erase(index);
        }
    }
    if (all)
    {
        m_loadedChunkNames.clear();
        m_loadedChunkRoots.clear();
    }
    // The callback comes a frame after the destroy and unload requests; an empty callback is
    // allowed.
    co_await platform::WaitFrame{};
    if (callback)
        callback();
}

platform::Sequence ScenarioManager::RunAfterOneFrame(Action action)
{
    co_await platform::WaitFrame{};
    if (action)
        action();
}

void ScenarioManager::Register(platform::TypeRegistry& registry)
{
    registry.Enum<Loader>({{"OVERRIDE_DIFFICULTY", Loader::OVERRIDE_DIFFICULTY},
                           {"LOAD_SIMPLE", Loader::LOAD_SIMPLE},
                           {"SCALE_DIFFICULTY", Loader::SCALE_DIFFICULTY}});
    registry.Component<ScenarioManager>("ZendriGameplay.ScenarioManager")
        .Field("m_loader", &ScenarioManager::m_loader)
        .Field("m_difficultyOverride", &ScenarioManager::m_difficultyOverride)
        .Field("m_assureEveryChunk", &ScenarioManager::m_assureEveryChunk)
        .Field("m_loopedLevelbuffer", &ScenarioManager::m_loopedLevelbuffer);
}

// ---------------------------------------------------------------- progress

void GameProgressManager::Init()
{
    m_currentLevel = KeyValueStoreExtension::GetIntInRange(LEVEL_KEY, 0, 0, MAX_LEVEL);
}

void GameProgressManager::LevelCompleted()
{
    // The cap is applied before adding, so the sum cannot overflow: at MAX_LEVEL, 2147483646, it
    // becomes 2147483645 + 1 and the level stays where it is.
    SetLevel(std::min(m_currentLevel, MAX_LEVEL - 1) + 1);
}

void GameProgressManager::SetLevel(int level)
{
    // Memory and store are written together, so Level() and the stored value agree after each
    // change.
    m_currentLevel = level;
    platform::Engine::Current().Store().SetInt(LEVEL_KEY, level);
}

void GameProgressManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<GameProgressManager>("ZendriGameplay.GameProgressManager");
}

// ---------------------------------------------------------------- scene helper

void SceneHelper::ReloadScene()
{
    platform::Engine& engine = platform::Engine::Current();
    if (const platform::Scene* active = engine.ActiveScene())
        LoadSceneByName(active->Name(), Mode::SINGLE);
    else
        platform::Log::Line("SceneHelper: no active scene to reload");
}

bool SceneHelper::LoadSceneByName(const std::string& m_name, Mode mode)
{
    platform::Engine& engine = platform::Engine::Current();
    // Checked first so that an unknown name ends in a log line and false, which LoadChunk uses to
    // skip the chunk.
    if (!engine.CanLoadScene(m_name))
    {
        platform::Log::Line("SceneHelper: no scene \"" + m_name + "\"; nothing loaded");
        return false;
    }
    engine.LoadScene(m_name,
                     mode == Mode::SINGLE ? platform::LoadMode::SINGLE : platform::LoadMode::ADDITIVE);
    return true;
}

bool SceneHelper::IsSceneValid(const std::string& m_name)
{
    return platform::Engine::Current().CanLoadScene(m_name);
}

bool SceneHelper::UnloadScene(const std::string& m_name)
{
    return platform::Engine::Current().UnloadScene(m_name);
}

} // namespace ZendriGameplay
