#pragma once

#include "platform/core/Reflected.h"
#include "sdk/SceneSingleton.h"

#include <memory>
#include <vector>

namespace platform
{
class TypeRegistry;
}

namespace ZendriGameplay
{

// Base of palette data; the palettes themselves derive from it.
class SimplePaletteScriptable : public platform::Asset
{
public:
    static void Register(platform::TypeRegistry& registry);
};

// Hands each level one of the scene's palettes, cycling through them.
class SimplePaletteManager : public ZendriCore::SceneSingleton<SimplePaletteManager>
{
public:
    void Init() override {}
    // Absent when there are no palettes.
    virtual std::shared_ptr<const SimplePaletteScriptable> GetPaletteForLevel(int levelIndex) const;

    static void Register(platform::TypeRegistry& registry);

    std::vector<std::shared_ptr<const SimplePaletteScriptable>> m_palettes;
};

} // namespace ZendriGameplay
