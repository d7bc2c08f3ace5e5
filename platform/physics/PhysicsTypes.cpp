/*
 * Makes the physics components known to the type registry by passing it to each one's own Register
 * function; a new component type needs its call added here.
 */
#include "platform/PlatformTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConfigurableJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform::physics
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    Rigidbody::Register(registry);
    BoxCollider::Register(registry);
    SphereCollider::Register(registry);
    CapsuleCollider::Register(registry);
    ConfigurableJoint::Register(registry);
}

} // namespace platform::physics
