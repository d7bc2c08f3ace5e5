/*
 * Registers the component under its data name, with no fields or operations of its own.
 */
#include "sdk/MatchBoxCollider.h"

#include "platform/data/Registration.h"

namespace ZendriGameplay
{

void MatchBoxCollider::Register(platform::TypeRegistry& registry)
{
    registry.Component<MatchBoxCollider>("ZendriGameplay.MatchBoxCollider");
}

} // namespace ZendriGameplay
