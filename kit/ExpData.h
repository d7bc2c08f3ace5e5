#pragma once

#include "platform/core/Reflected.h"

#include <cstdint>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// The experience thresholds: one entry per level, the points needed to leave it.
class ExpData : public platform::Asset
{
public:
    struct LevelData
    {
        int32_t nextLevelXP = 0;
    };

    std::vector<LevelData> levelData;

    static void Register(platform::TypeRegistry& registry);
};

} // namespace ZendriGameplay
