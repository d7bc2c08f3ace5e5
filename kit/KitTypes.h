#pragma once

namespace platform
{
class TypeRegistry;
}

namespace kit
{
// Registers the gameplay kit's components and assets for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace kit
