/*
 * Passes the caller's registry through the folders' own lists in turn.
 */
#include "game/GameTypes.h"

namespace game
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    // These namespaces are global, not inside game; a new folder needs its call here.
    flow::RegisterTypes(registry);
    economy::RegisterTypes(registry);
    crowd::RegisterTypes(registry);
    shop::RegisterTypes(registry);
    bot::RegisterTypes(registry);
}

} // namespace game
