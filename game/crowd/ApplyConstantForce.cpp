#include "game/crowd/ApplyConstantForce.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/physics/Rigidbody.h"

void ApplyConstantForce::OnStart()
{
    m_rigidBody = GetObject().GetComponent<platform::Rigidbody>();
}

void ApplyConstantForce::OnPhysicsStep(float /*step*/)
{
    // Start runs before the first step, so only a body added later is missed.
    if (m_rigidBody)
        m_rigidBody->AddForce(m_force, platform::Rigidbody::ForceMode::FORCE);
}

void ApplyConstantForce::Register(platform::TypeRegistry& registry)
{
    registry.Component<ApplyConstantForce>("ApplyConstantForce")
        .Field("m_force", &ApplyConstantForce::m_force);
}
