#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::physics
{
// Registers bodies, colliders and joints for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace platform::physics
