/*
 * Walks the vertices and triangles of the built-in meshes at three levels of detail and compares
 * bounds, normals, winding and volume with values worked out by geometry. Bounds and winding are
 * held to the same limits at all levels, while the volume gets more room as the facets get
 * coarser.
 */
#include "platform/render/Mesh.h"

#include <glm/gtc/constants.hpp>
#include <gtest/gtest.h>

using platform::render::Mesh;

// Every built-in mesh has the documented size, unit normals, and triangles wound counter-clockwise
// seen from the side their normals face; closed ones enclose their volume (which fails when a face is
// missing or wound inwards).
TEST(RenderMesh, BuiltInShapesHaveTheirSizeAndOutwardWinding)
{
    struct Case
    {
        Mesh::Shape m_shape;
        glm::vec3 m_halfExtent;
        float m_volume; // 0: open
    };
    const float pi = glm::pi<float>();
    // The unit cube less what rounding takes off its 12 edges and 8 corners.
    const float r = 0.12f;
    // An edge has a straight part of 1 - 2r = 0.76 and loses a square of side r less a quarter
    // circle. The corners together lose eight cubes of side r less one whole sphere. That leaves
    // about 0.965.
    const float rounded =
        1.0f - 12.0f * (1.0f - 2.0f * r) * r * r * (1.0f - pi / 4.0f) - r * r * r * (8.0f - 4.0f * pi / 3.0f);
    const Case cases[] = {
        {Mesh::Shape::BOX, glm::vec3(0.5f), 1.0f},
        {Mesh::Shape::ROUNDED_BOX, glm::vec3(0.5f), rounded},
        {Mesh::Shape::SPHERE, glm::vec3(0.5f), pi / 6.0f},
        {Mesh::Shape::CAPSULE, glm::vec3(0.5f, 1.0f, 0.5f), pi * 0.25f + pi / 6.0f},
        {Mesh::Shape::CYLINDER, glm::vec3(0.5f), pi * 0.25f},
        {Mesh::Shape::PLANE, glm::vec3(0.5f, 0.0f, 0.5f), 0.0f},
    };
    for (const Case& c : cases)
        for (Mesh::Detail detail : {Mesh::Detail::FINE, Mesh::Detail::COARSE, Mesh::Detail::ROUGH})
        {
            const Mesh& mesh = Mesh::BuiltIn(c.m_shape, detail);
            const auto& v = mesh.Vertices();
            // Started inside out, so the first vertex replaces both bounds.
            glm::vec3 low(1e9f), high(-1e9f);
            for (const Mesh::Vertex& vertex : v)
            {
                low = glm::min(low, vertex.m_position);
                high = glm::max(high, vertex.m_position);
                ASSERT_NEAR(glm::length(vertex.m_normal), 1.0f, 1e-4f);
            }
            EXPECT_LT(glm::distance(high, c.m_halfExtent), 1e-4f) << static_cast<int>(c.m_shape);
            EXPECT_LT(glm::distance(low, -c.m_halfExtent), 1e-4f) << static_cast<int>(c.m_shape);

            const auto& idx = mesh.Indices();
            ASSERT_EQ(idx.size() % 3, 0u);
            float volume = 0.0f;
            for (size_t i = 0; i < idx.size(); i += 3)
            {
                const Mesh::Vertex &a = v[idx[i]], &b = v[idx[i + 1]], &d = v[idx[i + 2]];
                const glm::vec3 face = glm::cross(b.m_position - a.m_position, d.m_position - a.m_position);
                // Adds the signed volume of the tetrahedron from the origin to the triangle; one
                // facing the origin subtracts. On the unit cube a triangle of area 0.5 at distance
                // 0.5 gives 1/12, and twelve such give 1.
                volume += glm::dot(a.m_position, glm::cross(b.m_position, d.m_position)) / 6.0f;
                // The sum of the three normals serves smooth shapes, whose corner normals differ
                // from the face's. A triangle without area gives 0 and fails as well.
                ASSERT_GT(glm::dot(face, a.m_normal + b.m_normal + d.m_normal), 0.0f)
                    << "shape " << static_cast<int>(c.m_shape) << " triangle " << i / 3;
            }
            if (c.m_volume > 0.0f)
            {
                const float tolerance =
                    detail == Mesh::Detail::FINE ? 0.03f : (detail == Mesh::Detail::COARSE ? 0.1f : 0.3f);
                EXPECT_NEAR(volume, c.m_volume, c.m_volume * tolerance) << static_cast<int>(c.m_shape);
            }
        }
}
