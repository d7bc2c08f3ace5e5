#pragma once

namespace platform
{
class TypeRegistry;
}

namespace app
{
// Registers every component and asset type the data may name.
void RegisterAllTypes(platform::TypeRegistry& registry);
} // namespace app
