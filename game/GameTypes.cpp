/*
 * Hands one registry to the level table and then to each folder's own list, in a fixed order.
 */
#include "game/GameTypes.h"

#include "game/LevelTable.h"

namespace game
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    LevelTable::Register(registry);
    flow::RegisterTypes(registry);
    economy::RegisterTypes(registry);
    crowd::RegisterTypes(registry);
    shop::RegisterTypes(registry);
    bot::RegisterTypes(registry);
}

} // namespace game
