#pragma once

namespace platform
{
class TypeRegistry;
}

namespace shop
{
// Registers the shop's components for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace shop
