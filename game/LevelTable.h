#pragma once

#include "platform/core/Reflected.h"

#include <memory>
#include <string>
#include <vector>

namespace platform
{
class DataLoader;
class TypeRegistry;
} // namespace platform

// The game's levels in the order they are played (0 is the tutorial), one record each: the scenes it
// is made of, the percentage of its goods' value that completes it, and the opacity of the leader's
// cursor. Past the last record the scenario loader's repeat rule picks the scenes, and the target and
// opacity stay the last record's. The flow reads it, and so do the tools that write and check levels.
class LevelTable : public platform::Asset
{
public:
    struct Level
    {
        std::vector<std::string> m_scenes;
        int m_targetPercentage = 0;
        float m_cursorOpacity = 1.0f;
    };

    // Where it lives in the data folder: assets/levels.json.
    static constexpr const char* ASSET = "levels";

    // The data folder's table; a fault in it is a load error naming the file and the field.
    static std::shared_ptr<const LevelTable> Load(platform::DataLoader& data);

    int Count() const { return static_cast<int>(m_levels.size()); }
    // The record of a level's target and opacity: its own, the first below 0, the last past the end.
    const Level& ForLevel(int level) const;

    static void Register(platform::TypeRegistry& registry);

    // Never empty once loaded, and no record without a scene.
    std::vector<Level> m_levels;
};
