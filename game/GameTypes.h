#pragma once

namespace platform
{
class TypeRegistry;
}

namespace game
{
// Registers every type of the game's folders.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace game

// Each folder's own list, beside its code (in the folder's ...Types.cpp). One line a folder:
// clang-format off
namespace bot { void RegisterTypes(platform::TypeRegistry& registry); }     // the bot and its run recorder
namespace crowd { void RegisterTypes(platform::TypeRegistry& registry); }   // the crowd's components
namespace economy { void RegisterTypes(platform::TypeRegistry& registry); } // wallet, upgrades, counters
namespace flow { void RegisterTypes(platform::TypeRegistry& registry); }    // managers, screens, controllers
namespace shop { void RegisterTypes(platform::TypeRegistry& registry); }    // the shop's components
// clang-format on
