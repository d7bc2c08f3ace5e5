#pragma once

namespace platform
{
class TypeRegistry;
}

namespace crowd
{
// Registers the crowd's components for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace crowd
