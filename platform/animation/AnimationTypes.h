#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::animation
{
// Registers clips, controllers and the animator for data.
void RegisterTypes(TypeRegistry& registry);
} // namespace platform::animation
