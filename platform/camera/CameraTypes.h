#pragma once

namespace platform
{
class TypeRegistry;
}

namespace platform::camera
{
// Registers the camera and the virtual camera for data.
void RegisterTypes(TypeRegistry& registry);
} // namespace platform::camera
