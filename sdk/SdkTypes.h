#pragma once

namespace platform
{
class TypeRegistry;
}

namespace sdk
{
// Registers the SDK's components and assets for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace sdk
