/*
 * Holds the fixed tables of scene names, scenario lengths and offsets for composing levels.
 * Everything is static and constant, so nothing here is created or changed during play.
 */
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

namespace ZendriGameplay
{

// The scene names scenarios are composed from. Fixed at program start.
struct Chunks
{
    static inline const glm::vec3 SCENARIO_START_OFFSET{0.0f};
    static inline const glm::vec3 CHUNK_BETWEEN_OFFSET{0.0f};
    static inline const glm::vec3 CHUNK_START_OFFSET{0.0f};
    static constexpr int RandomSeedFudge = 360;
    static inline const std::string StarterChunk;
    static inline const std::string FinalChunk;
    static inline const std::string InBetweenChunk;
    // Five difficulty rows, indexes 0 to 4, each a list of scene names.
    static inline const std::array<std::vector<std::string>, 5> ChunksByDifficulty{
        {{"Template"}, {"Template"}, {"Template"}, {"Template"}, {"Template"}}};
    // Ten entries: indexes 0 to 4 give 3 and indexes 5 to 9 give 4.
    static inline const std::vector<int> ScenarioSizes{3, 3, 3, 3, 3, 4, 4, 4, 4, 4};
    static constexpr int IncreaseDifficultEveryXLevels = 5;
    static inline const std::vector<std::vector<std::string>> LevelOverride{
        {"Template", "Template", "Template", "Template", "Template"}, {"Template"}};
    // Repeated names are separate entries, so indexes 4, 5 and 6 give the same scene.
    static inline const std::vector<std::string> SimpleLevels{
        "supermarket8 - tutorial",
        "supermarket7 - single room",
        "supermarket6 - 2 rooms",
        "supermarket4 - multilevel, with side room",
        "supermarket9 - car on high platform",
        "supermarket9 - car on high platform",
        "supermarket9 - car on high platform",
    };
};

} // namespace ZendriGameplay
