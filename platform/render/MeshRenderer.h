#pragma once

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

#include <memory>

namespace platform::render
{

// Draws one built-in mesh with a material at its object's world placement. Renderers are batched by
// mesh, so any number of them costs the same few draw calls.
class MeshRenderer : public Component
{
public:
    static void Register(TypeRegistry& registry);

    Mesh::Shape GetMesh() const { return m_mesh; }
    void SetMesh(Mesh::Shape mesh) { m_mesh = mesh; }
    // Absent: drawn in a neutral grey.
    const std::shared_ptr<const Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<const Material> material) { m_material = std::move(material); }
    bool CastsShadows() const { return m_castShadows; }
    void SetCastShadows(bool cast) { m_castShadows = cast; }
    // Where scenery covers it, a flat half-transparent tint of its colour is drawn through the
    // scenery, so that it is never lost from view (the crowd behind a wall).
    bool ShowsWhenHidden() const { return m_showWhenHidden; }
    void SetShowWhenHidden(bool show) { m_showWhenHidden = show; }

private:
    Mesh::Shape m_mesh = Mesh::Shape::BOX;
    std::shared_ptr<const Material> m_material;
    bool m_castShadows = true;
    bool m_showWhenHidden = false;
};

} // namespace platform::render
