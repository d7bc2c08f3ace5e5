#pragma once

#include "platform/core/Reflected.h"

#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

enum class Difficulty
{
    DIFFICULTY_EASY = 0,
    DIFFICULTY_EASY_MEDIUM = 1,
    DIFFICULTY_MEDIUM = 2,
    DIFFICULTY_MEDIUM_HARD = 3,
    DIFFICULTY_HARD = 4,
};

struct LevelDifficulty
{
    std::vector<Difficulty> m_chunkDifficulties;
};

// Per scenario number, the difficulties of the chunks to use.
class ScenarioDifficulty : public platform::Asset
{
public:
    std::vector<LevelDifficulty> Levels;

    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriGameplay
