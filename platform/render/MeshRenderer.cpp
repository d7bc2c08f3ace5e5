/*
 * Names the built-in shapes and the mesh renderer's fields for the type registry. The shape names
 * map text to enum values, so a shape added to the enum has no registered name until it is listed
 * here too.
 */
#include "platform/render/MeshRenderer.h"

#include "platform/data/Registration.h"

namespace platform::render
{

void MeshRenderer::Register(TypeRegistry& registry)
{
    registry.Enum<Mesh::Shape>({{"BOX", Mesh::Shape::BOX},
                                {"ROUNDED_BOX", Mesh::Shape::ROUNDED_BOX},
                                {"SPHERE", Mesh::Shape::SPHERE},
                                {"CAPSULE", Mesh::Shape::CAPSULE},
                                {"CYLINDER", Mesh::Shape::CYLINDER},
                                {"PLANE", Mesh::Shape::PLANE}});
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("m_mesh", &MeshRenderer::m_mesh)
        .Field("m_material", &MeshRenderer::m_material)
        .Field("m_castShadows", &MeshRenderer::m_castShadows)
        .Field("m_showWhenHidden", &MeshRenderer::m_showWhenHidden);
}

} // namespace platform::render
