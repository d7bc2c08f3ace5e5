/*
 * Generates primitive shapes as vertex and index lists centred on the origin. BuiltIn fills a
 * table of shapes and detail levels on first use and hands out references into it. For each entry
 * Build picks the tessellation, calls the matching Add method and then Finish, which measures the
 * bounds and so has to come last. The Add methods append, offsetting their indices by the vertices
 * already present.
 */
#include "platform/render/Mesh.h"

#include <algorithm>
#include <array>
#include <glm/gtc/constants.hpp>

namespace platform::render
{

namespace
{
// Six faces of the unit cube: normal, and the two in-face axes (u × v = normal, so triangles wind
// counter-clockwise seen from outside).
struct Face
{
    glm::vec3 m_normal;
    glm::vec3 m_u;
    glm::vec3 m_v;
};
// The order matters: AddPlane takes entry 2 as the face toward +y.
constexpr std::array<Face, 6> FACES = {{
    {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
    {{-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
    {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
    {{0, -1, 0}, {1, 0, 0}, {0, 0, 1}},
    {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
    {{0, 0, -1}, {-1, 0, 0}, {0, 1, 0}},
}};
} // namespace

const Mesh& Mesh::BuiltIn(Shape shape, Detail detail)
{
    // The first call pays for building the whole table; later ones just index it. The static keeps
    // returned references valid, and C++ runs its initialiser once even when threads race to it.
    static const std::array<std::array<Mesh, DETAIL_COUNT>, SHAPE_COUNT> meshes = []
    {
        std::array<std::array<Mesh, DETAIL_COUNT>, SHAPE_COUNT> all;
        for (int i = 0; i < SHAPE_COUNT; ++i)
            for (int d = 0; d < DETAIL_COUNT; ++d)
                all[i][d] = Build(static_cast<Shape>(i), static_cast<Detail>(d));
        return all;
    }();
    return meshes[static_cast<int>(shape)][static_cast<int>(detail)];
}

Mesh Mesh::Build(Shape shape, Detail detail)
{
    const bool fine = detail == Detail::FINE;
    const int slices = fine ? 24 : (detail == Detail::COARSE ? 12 : 8);
    // Even stack counts put a row exactly on the equator, which AddSphere relies on to split a
    // capsule.
    const int stacks = fine ? 16 : (detail == Detail::COARSE ? 8 : 4);
    Mesh m;
    switch (shape)
    {
    case Shape::BOX:
        m.AddBox();
        break;
    case Shape::ROUNDED_BOX:
        m.AddRoundedBox(0.12f, fine ? 3 : 1);
        m.m_curveRadius = 0.12f;
        break;
    case Shape::SPHERE:
        m.AddSphere(slices, stacks, 0.0f);
        m.m_curveRadius = 0.5f;
        break;
    case Shape::CAPSULE:
        m.AddSphere(slices, stacks, 0.5f);
        m.m_curveRadius = 0.5f;
        break;
    case Shape::CYLINDER:
        m.AddCylinder(slices);
        m.m_curveRadius = 0.5f;
        break;
    case Shape::PLANE:
        m.AddPlane();
        break;
    }
    m.Finish();
    return m;
}

void Mesh::AddBox()
{
    for (const Face& f : FACES)
    {
        auto base = static_cast<uint32_t>(m_vertices.size());
        // Faces do not share corners, because each needs its own normal: 24 vertices for the box.
        for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
            m_vertices.push_back({0.5f * (f.m_normal + c.x * f.m_u + c.y * f.m_v), f.m_normal});
        m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
}

void Mesh::AddRoundedBox(float radius, int arcSegments)
{
    // Each face is a grid whose lines crowd at the edges; every grid point is pushed onto the rounded
    // surface, so the faces meet with matching positions and normals.
    const float inner = 0.5f - radius;
    std::vector<float> coords;
    // Radius 0.12 with one segment gives -0.5, -0.38, 0.38, 0.5 over both loops; the wide gap in
    // the middle is the flat part.
    for (int j = 0; j <= arcSegments; ++j)
        coords.push_back(-inner - radius * std::cos(glm::half_pi<float>() * j / arcSegments));
    for (int j = arcSegments; j >= 0; --j)
        coords.push_back(inner + radius * std::cos(glm::half_pi<float>() * j / arcSegments));
    const auto n = static_cast<uint32_t>(coords.size());
    for (const Face& f : FACES)
    {
        auto base = static_cast<uint32_t>(m_vertices.size());
        for (uint32_t iv = 0; iv < n; ++iv)
            for (uint32_t iu = 0; iu < n; ++iu)
            {
                glm::vec3 p = 0.5f * f.m_normal + coords[iu] * f.m_u + coords[iv] * f.m_v;
                // The nearest point of the inner box; the surface lies radius away from it. Along
                // the face normal p is 0.5 and core is inner, so their difference is not zero as
                // long as radius is positive. The corner (0.5, 0.5, 0.5) has its core at 0.38 and
                // ends up at about 0.449 on each axis.
                glm::vec3 core = glm::clamp(p, glm::vec3(-inner), glm::vec3(inner));
                glm::vec3 normal = glm::normalize(p - core);
                m_vertices.push_back({core + radius * normal, normal});
            }
        for (uint32_t iv = 0; iv + 1 < n; ++iv)
            for (uint32_t iu = 0; iu + 1 < n; ++iu)
            {
                uint32_t a = base + iv * n + iu;
                m_indices.insert(m_indices.end(), {a, a + 1, a + n + 1, a, a + n + 1, a + n});
            }
    }
}

void Mesh::AddSphere(int slices, int stacks, float halfLength)
{
    // A sphere of radius 0.5; with halfLength the two hemispheres move apart into a capsule.
    auto base = static_cast<uint32_t>(m_vertices.size());
    int rows = 0;
    for (int i = 0; i <= stacks; ++i)
    {
        float phi = glm::pi<float>() * i / stacks; // from the top
        // Rows down to the equator move up, the rest move down. With halfLength 0.5 the capsule
        // reaches from y = -1 to 1.
        float offset = halfLength > 0.0f ? (i <= stacks / 2 ? halfLength : -halfLength) : 0.0f;
        // The equator row is doubled on a capsule so that the straight part has its own ring.
        int copies = (halfLength > 0.0f && i == stacks / 2) ? 2 : 1;
        for (int c = 0; c < copies; ++c)
        {
            float y = c == 0 ? offset : -offset;
            // The last column repeats the first one's position, so the quads below need no
            // wrap-around; hence slices + 1 vertices in a ring.
            for (int s = 0; s <= slices; ++s)
            {
                float theta = glm::two_pi<float>() * s / slices;
                glm::vec3 normal(std::sin(phi) * std::cos(theta), std::cos(phi),
                                 -std::sin(phi) * std::sin(theta));
                m_vertices.push_back({0.5f * normal + glm::vec3(0, y, 0), normal});
            }
            ++rows;
        }
    }
    const auto ring = static_cast<uint32_t>(slices + 1);
    for (int r = 0; r + 1 < rows; ++r)
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s)
        {
            uint32_t a = base + r * ring + s;
            uint32_t b = a + ring;
            // At the poles one of the quad's two triangles has no area.
            if (r + 2 < rows)
                m_indices.insert(m_indices.end(), {a, b, b + 1});
            // In the top band a and a + 1 meet at the pole, in the bottom band b and b + 1 do; the
            // two tests drop those triangles.
            if (r > 0)
                m_indices.insert(m_indices.end(), {a, b + 1, a + 1});
        }
}

void Mesh::AddCylinder(int slices)
{
    auto base = static_cast<uint32_t>(m_vertices.size());
    // Column s holds its top vertex at 2s and its bottom one at 2s + 1.
    for (int s = 0; s <= slices; ++s)
    {
        float theta = glm::two_pi<float>() * s / slices;
        glm::vec3 normal(std::cos(theta), 0.0f, -std::sin(theta));
        m_vertices.push_back({0.5f * normal + glm::vec3(0, 0.5f, 0), normal});
        m_vertices.push_back({0.5f * normal - glm::vec3(0, 0.5f, 0), normal});
    }
    for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s)
    {
        uint32_t a = base + 2 * s;
        m_indices.insert(m_indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
    // The caps get their own rims, since their normals point along y. The bottom one reverses its
    // winding to face outward.
    for (float side : {1.0f, -1.0f})
    {
        auto centre = static_cast<uint32_t>(m_vertices.size());
        glm::vec3 normal(0, side, 0);
        m_vertices.push_back({0.5f * normal, normal});
        for (int s = 0; s <= slices; ++s)
        {
            float theta = glm::two_pi<float>() * s / slices;
            m_vertices.push_back(
                {glm::vec3(0.5f * std::cos(theta), 0.5f * side, -0.5f * std::sin(theta)), normal});
        }
        for (uint32_t s = 0; s < static_cast<uint32_t>(slices); ++s)
        {
            if (side > 0)
                m_indices.insert(m_indices.end(), {centre, centre + 1 + s, centre + 2 + s});
            else
                m_indices.insert(m_indices.end(), {centre, centre + 2 + s, centre + 1 + s});
        }
    }
}

void Mesh::AddPlane()
{
    const Face& up = FACES[2];
    auto base = static_cast<uint32_t>(m_vertices.size());
    // Without the face normal in the sum the square lies at y = 0, through the origin.
    for (glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(1, 1), glm::vec2(-1, 1)})
        m_vertices.push_back({0.5f * (c.x * up.m_u + c.y * up.m_v), up.m_normal});
    m_indices.insert(m_indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::Finish()
{
    for (const Vertex& v : m_vertices)
    {
        // Both bounds are measured from the origin. The box gets a radius of 0.866 and half
        // extents of 0.5, the capsule a radius of 1 and half extents of (0.5, 1, 0.5).
        m_boundingRadius = std::max(m_boundingRadius, glm::length(v.m_position));
        m_halfExtents = glm::max(m_halfExtents, glm::abs(v.m_position));
    }
}

} // namespace platform::render
