#pragma once

namespace platform
{
class TypeRegistry;
}

namespace flow
{
// Registers the game flow's components: managers, screens, controllers.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace flow
