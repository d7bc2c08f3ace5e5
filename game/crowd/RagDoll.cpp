/*
 * Gathers the rigid bodies of the object tree once at start; wind and layer changes then walk that
 * stored list, so before OnStart they do nothing.
 */
#include "game/crowd/RagDoll.h"

#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/physics/Rigidbody.h"

void RagDoll::OnStart()
{
    m_rigidBodies.clear();
    for (platform::Rigidbody* body : GetObject().GetComponentsInChildren<platform::Rigidbody>(true))
        m_rigidBodies.emplace_back(body);
}

void RagDoll::ApplyWindForce(const glm::vec3& wind)
{
    if (wind == glm::vec3(0.0f))
        return;
    // An entry can be empty, so each reference is tested before use.
    for (const auto& body : m_rigidBodies)
        if (body)
            body->AddForce(wind * WIND_FORCE_SCALE, platform::Rigidbody::ForceMode::FORCE);
}

void RagDoll::SetLayer(int layer)
{
    // Only objects that carry a listed body are addressed here.
    for (const auto& body : m_rigidBodies)
        if (body)
            body->GetObject().SetLayer(layer);
}

void RagDoll::Register(platform::TypeRegistry& registry)
{
    registry.Component<RagDoll>("RagDoll").Operation("SetLayer", &RagDoll::SetLayer);
}
