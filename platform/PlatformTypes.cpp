#include "platform/PlatformTypes.h"

#include "platform/animation/AnimationTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/camera/CameraTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/puppet/PuppetTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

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
