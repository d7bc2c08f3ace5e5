/*
 * Maps a level number to one of the scene's palettes by wrapping around the list.
 */
#include "kit/SimplePaletteManager.h"

#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void SimplePaletteScriptable::Register(platform::TypeRegistry& registry)
{
    registry.AssetType<SimplePaletteScriptable>("ZendriGameplay.SimplePaletteScriptable");
}

std::shared_ptr<const SimplePaletteScriptable> SimplePaletteManager::GetPaletteForLevel(int levelIndex) const
{
    if (m_palettes.empty())
        return nullptr;
    const int count = static_cast<int>(m_palettes.size());
    // The second modulo keeps negative levels in range, as C++ remainders take the dividend's
    // sign. With 3 palettes, level 7 gives index 1 and level -1 gives 2.
    return m_palettes[((levelIndex % count) + count) % count];
}

void SimplePaletteManager::Register(platform::TypeRegistry& registry)
{
    registry.Component<SimplePaletteManager>("ZendriGameplay.SimplePaletteManager")
        .Field("m_palettes", &SimplePaletteManager::m_palettes);
}

} // namespace ZendriGameplay
