#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ZendriGameplay
{

// The chunk tables of the loader's composing modes, fixed at program start. The game's own levels
// (the simple levels) are the records of the level table in data (game/LevelTable.h).
struct Chunks
{
    static inline const glm::vec3 SCENARIO_START_OFFSET{0.0f};
    static inline const glm::vec3 CHUNK_BETWEEN_OFFSET{0.0f};
    static inline const glm::vec3 CHUNK_START_OFFSET{0.0f};
    static constexpr int RandomSeedFudge = 360;
    static inline const std::string StarterChunk;
    static inline const std::string FinalChunk;
    static inline const std::string InBetweenChunk;
    static inline const std::array<std::vector<std::string>, 5> ChunksByDifficulty{
        {{"Template"}, {"Template"}, {"Template"}, {"Template"}, {"Template"}}};
    static inline const std::vector<int> ScenarioSizes{3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    static constexpr int IncreaseDifficultEveryXLevels = 5;
    static inline const std::vector<std::vector<std::string>> LevelOverride{
        {"Template", "Template", "Template", "Template", "Template"}, {"Template"}};
};

} // namespace ZendriGameplay
