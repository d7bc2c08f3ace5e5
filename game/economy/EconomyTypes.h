#pragma once

namespace platform
{
class TypeRegistry;
}

namespace economy
{
// Registers the economy's components and assets for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace economy
