#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::puppet
{
// Registers the ragdoll puppet for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace platform::puppet
