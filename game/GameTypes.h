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
