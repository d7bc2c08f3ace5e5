/*
 * Passes the registry on to the static Register of each camera component type.
 */
#include "platform/PlatformTypes.h"

#include "platform/camera/Camera.h"
#include "platform/camera/VirtualCamera.h"

namespace platform::camera
{

void RegisterTypes(TypeRegistry& registry)
{
    Camera::Register(registry);
    VirtualCamera::Register(registry);
}

} // namespace platform::camera
