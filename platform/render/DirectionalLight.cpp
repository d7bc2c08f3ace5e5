/*
 * Names the directional light's settings for the type registry: the light's colour and intensity,
 * the ambient colours and their intensity, and the shadow switch, strength and distance. It does
 * no lighting itself and only binds names to members.
 */
#include "platform/render/DirectionalLight.h"

#include "platform/data/Registration.h"

namespace platform::render
{

void DirectionalLight::Register(TypeRegistry& registry)
{
    registry.Component<DirectionalLight>("DirectionalLight")
        .Field("m_colour", &DirectionalLight::m_colour)
        .Field("m_intensity", &DirectionalLight::m_intensity)
        .Field("m_skyColour", &DirectionalLight::m_skyColour)
        .Field("m_groundColour", &DirectionalLight::m_groundColour)
        .Field("m_ambientIntensity", &DirectionalLight::m_ambientIntensity)
        .Field("m_shadows", &DirectionalLight::m_shadows)
        .Field("m_shadowStrength", &DirectionalLight::m_shadowStrength)
        .Field("m_shadowDistance", &DirectionalLight::m_shadowDistance);
}

} // namespace platform::render
