#pragma once

#include "game/flow/Chunk.h"
#include "game/flow/ScenarioDifficulty.h"
#include "platform/core/Sequence.h"
#include "sdk/SceneSingleton.h"

#include <functional>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

class LevelTable;

namespace ZendriGameplay
{

// Composes scenario N from level scenes (chunks), loads them additively, reports when all their
// objects have started, and unloads them again. The simple levels are the records of the level table.
class ScenarioManager : public ZendriCore::SceneSingleton<ScenarioManager>
{
public:
    enum class Loader
    {
        OVERRIDE_DIFFICULTY = 0,
        LOAD_SIMPLE = 1,
        SCALE_DIFFICULTY = 2,
    };
    using Action = std::function<void()>;

    void GenerateScenario(int scenarioIndex, Action scenarioLoaded, bool resetPosition);
    void GenerateSceneByName(int scenarioIndex, const std::string& sceneName, Action scenarioLoaded,
                             bool resetPosition);
    void CleanScenario(int index, Action callback);
    void CleanAll(Action callback);
    void RegisterChunk(Chunk& chunk);

    // Where the next chunk goes and where the scenario being loaded began; the origin without a loader.
    static glm::vec3 NextChunkPosition() { return Existing() ? Existing()->m_lastPosition : glm::vec3(0.0f); }
    static glm::vec3 CurrentChunkPosition()
    {
        return Existing() ? Existing()->m_firsPosition : glm::vec3(0.0f);
    }
    std::vector<Chunk*> GetChunksForLevel(int index) const;
    int GetScenarioSize(int index) const;
    int GetLevelSize(int index) const;
    void Configure(Loader loader, std::shared_ptr<const ScenarioDifficulty> difficulty,
                   bool assureEveryChunk);
    const std::shared_ptr<const ScenarioDifficulty>& GetScenarioDifficulty() const
    {
        return m_difficultyOverride;
    }
    // Scene names recorded for a scenario (under the number they were recorded under).
    const std::vector<std::string>& LoadedChunkNames(int index) const;

    void Init() override {}
    static void Register(platform::TypeRegistry& registry);

    Loader m_loader = Loader::LOAD_SIMPLE;
    std::shared_ptr<const ScenarioDifficulty> m_difficultyOverride;
    bool m_assureEveryChunk = false;
    int m_loopedLevelbuffer = -1;

private:
    // The level table of the data folder, read on first use.
    const LevelTable& Levels() const;
    int SimpleLevelCount() const;
    void LoadChunk(const std::string& name, int number);
    int GetLoopedLevel(int levelIndex) const;
    void GenerateDifficultyArray(int scenarioIndex);
    // The number a scenario's scene names are recorded under.
    int RecordNumber(int scenarioIndex) const;
    void UnloadScenario(int index);
    platform::Sequence RunAfterOneFrame(Action action);
    platform::Sequence CleanThenRun(std::vector<int> indices, bool all, Action callback);

    glm::vec3 m_lastPosition{0.0f};
    glm::vec3 m_firsPosition{0.0f};
    std::map<int, std::vector<std::string>> m_loadedChunkNames;
    std::map<int, std::vector<platform::Ref<Chunk>>> m_loadedChunkRoots;
    std::map<int, int> m_levelSizes;
    std::vector<int> m_difficultyArray;
    int m_loadingScenario = 0;
    mutable std::shared_ptr<const LevelTable> m_levels;
};

// Holds and persists the number of the level the player is on.
class GameProgressManager : public ZendriCore::SceneSingleton<GameProgressManager>
{
public:
    static constexpr const char* LEVEL_KEY = "CurrentLevel";
    // The highest level number; one below the 32-bit limit so completing it still counts.
    static constexpr int MAX_LEVEL = 2147483646;

    // The stored level; 0 (the tutorial) without the manager.
    static int Level() { return Existing() ? Existing()->m_currentLevel : 0; }
    void LevelCompleted();
    void SetLevel(int level);
    void Init() override;

    static void Register(platform::TypeRegistry& registry);

private:
    int m_currentLevel = 0;
};

// Shortcuts for loading and unloading scenes by name.
class SceneHelper
{
public:
    enum class Mode
    {
        SINGLE,
        ADDITIVE,
    };
    static void ReloadScene();
    static bool LoadSceneByName(const std::string& m_name, Mode mode);
    static bool IsSceneValid(const std::string& m_name);
    static bool UnloadScene(const std::string& m_name);
};

} // namespace ZendriGameplay
