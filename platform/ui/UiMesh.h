#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform::ui
{

// One vertex of the UI batch, in screen pixels from the bottom-left. m_shape.w tells the kind:
// 0: a rounded rectangle (m_uv its local 0..1 position, m_shape.xyz its pixel size and corner
//    radius, m_extra the fill: method, amount, origin, clockwise);
// 1: a glyph from the signed-distance atlas (m_uv in the atlas, m_shape.x the edge shift, m_shape.y
//    the outline width, both in distance units, m_extra the outline colour).
struct UiVertex
{
    glm::vec2 m_position;
    glm::vec2 m_uv;
    glm::vec4 m_colour;
    glm::vec4 m_shape;
    glm::vec4 m_extra;
};

struct UiMesh
{
    std::vector<UiVertex> m_vertices;
    std::vector<uint32_t> m_indices;

    // Corners in the order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const UiVertex& a, const UiVertex& b, const UiVertex& c, const UiVertex& d)
    {
        uint32_t base = static_cast<uint32_t>(m_vertices.size());
        m_vertices.insert(m_vertices.end(), {a, b, c, d});
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    void Clear()
    {
        m_vertices.clear();
        m_indices.clear();
    }
};

} // namespace platform::ui
