/*
 * Hands the one registry to each engine folder's own registration function in turn, so a single
 * call covers them all.
 */
#include "platform/PlatformTypes.h"

namespace platform
{

void RegisterTypes(TypeRegistry& registry)
{
    animation::RegisterTypes(registry);
    camera::RegisterTypes(registry);
    physics::RegisterTypes(registry);
    puppet::RegisterTypes(registry);
    render::RegisterTypes(registry);
    ui::RegisterTypes(registry);
    audio::RegisterTypes(registry);
}

} // namespace platform
