#include "platform/render/MeshRenderer.h"

#include "platform/data/Registration.h"

namespace platform::render
{

void MeshRenderer::Register(TypeRegistry& registry)
{
    registry.Enum<Mesh::Shape>({{"BOX", static_cast<int>(Mesh::Shape::BOX)},
                                {"ROUNDED_BOX", static_cast<int>(Mesh::Shape::ROUNDED_BOX)},
                                {"SPHERE", static_cast<int>(Mesh::Shape::SPHERE)},
                                {"CAPSULE", static_cast<int>(Mesh::Shape::CAPSULE)},
                                {"CYLINDER", static_cast<int>(Mesh::Shape::CYLINDER)},
                                {"PLANE", static_cast<int>(Mesh::Shape::PLANE)}});
    registry.Component<MeshRenderer>("MeshRenderer")
        .Field("m_mesh", &MeshRenderer::m_mesh)
        .Field("m_material", &MeshRenderer::m_material)
        .Field("m_castShadows", &MeshRenderer::m_castShadows);
}

} // namespace platform::render
