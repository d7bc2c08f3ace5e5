/*
 * Binds a zone's three jump settings to the names that level data uses, so each string must match
 * that data.
 */
#include "game/crowd/JumpZone.h"

#include "platform/data/Registration.h"

void JumpZone::Register(platform::TypeRegistry& registry)
{
    registry.Component<JumpZone>("JumpZone")
        .Field("m_requiredPush", &JumpZone::m_requiredPush)
        .Field("m_verticalForce", &JumpZone::m_verticalForce)
        .Field("m_durationOfHorizontalMotion", &JumpZone::m_durationOfHorizontalMotion);
}
