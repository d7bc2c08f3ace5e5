/*
 * Registers the material as an asset type with its colour as a field.
 */
#include "platform/render/Material.h"

#include "platform/data/Registration.h"

namespace platform::render
{

void Material::Register(TypeRegistry& registry)
{
    registry.AssetType<Material>("Material").Field("m_colour", &Material::m_colour);
}

} // namespace platform::render
