#pragma once

namespace platform
{
class TypeRegistry;

// Registers every engine type data may name, folder by folder.
void RegisterTypes(TypeRegistry& registry);
} // namespace platform
