#pragma once

#include "platform/core/Component.h"

namespace platform
{
class TypeRegistry;
}

// A trigger volume on the "JumpZone" layer: how a crowd member jumps inside it.
class JumpZone : public platform::Component
{
public:
    float RequiredPush() const { return m_requiredPush; }
    float VerticalForce() const { return m_verticalForce; }
    float DurationOfHorizontalMotion() const { return m_durationOfHorizontalMotion; }

    static void Register(platform::TypeRegistry& registry);

private:
    float m_requiredPush = 0.4f;
    float m_verticalForce = 20.0f;
    float m_durationOfHorizontalMotion = 0.6f;
};
