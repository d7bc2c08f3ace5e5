/*
 * Lets data set the collider's wind speed under the component's registered name.
 */
#include "game/crowd/FanCollider.h"

#include "platform/data/Registration.h"

void FanCollider::Register(platform::TypeRegistry& registry)
{
    registry.Component<FanCollider>("FanCollider").Field("m_windSpeed", &FanCollider::m_windSpeed);
}
