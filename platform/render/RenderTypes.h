#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::render
{
// Registers materials, mesh renderers, lights and particle bursts for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace platform::render
