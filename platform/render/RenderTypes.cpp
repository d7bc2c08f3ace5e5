/*
 * Hands one registry to the Register function of each render type; a type missing from this list
 * is not registered by this call.
 */
#include "platform/PlatformTypes.h"

#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"

namespace platform::render
{

void RegisterTypes(platform::TypeRegistry& registry)
{
    Material::Register(registry);
    MeshRenderer::Register(registry);
    DirectionalLight::Register(registry);
    ParticleBurst::Register(registry);
}

} // namespace platform::render
