/*
 * Passes the type registry on to the ragdoll puppet, which registers itself.
 */
#include "platform/PlatformTypes.h"

#include "platform/data/TypeRegistry.h"
#include "platform/puppet/RagdollPuppet.h"

namespace platform::puppet
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    RagdollPuppet::Register(registry);
}

} // namespace platform::puppet
