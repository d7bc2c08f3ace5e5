#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::ui
{
// Registers the UI elements and their enumerations for data.
void RegisterTypes(platform::TypeRegistry& registry);
} // namespace platform::ui
