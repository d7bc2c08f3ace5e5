#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

namespace platform::render
{

// Geometry of a built-in primitive, built once on the CPU. Box, rounded box, sphere and cylinder fit
// the unit cube centred on the origin; the capsule is 1 wide and 2 tall (along y); the plane is 1 × 1
// in x and z at y = 0, facing up. Templates scale them to size.
class Mesh
{
public:
    enum class Shape
    {
        BOX,
        ROUNDED_BOX,
        SPHERE,
        CAPSULE,
        CYLINDER,
        PLANE,
    };
    static constexpr int SHAPE_COUNT = 6;
    // Curved shapes come in three tessellations: the coarse one for things small on screen and
    // shadows, the rough one for flat tints (what is seen through scenery).
    enum class Detail
    {
        FINE,
        COARSE,
        ROUGH,
    };
    static constexpr int DETAIL_COUNT = 3;

    struct Vertex
    {
        glm::vec3 m_position;
        glm::vec3 m_normal;
    };

    static const Mesh& BuiltIn(Shape shape, Detail detail = Detail::FINE);

    const std::vector<Vertex>& Vertices() const { return m_vertices; }
    const std::vector<uint32_t>& Indices() const { return m_indices; }
    // Radius of the sphere around the origin that holds every vertex.
    float BoundingRadius() const { return m_boundingRadius; }
    // The radius of its most rounded part, at its largest (0 for flat shapes): how far a facet's edge
    // strays from the true curve scales with it.
    float CurveRadius() const { return m_curveRadius; }
    // Half the size of the box around the origin that holds every vertex, along each axis.
    const glm::vec3& HalfExtents() const { return m_halfExtents; }

private:
    static Mesh Build(Shape shape, Detail detail);
    void AddBox();
    void AddRoundedBox(float radius, int arcSegments);
    void AddSphere(int slices, int stacks, float halfLength);
    void AddCylinder(int slices);
    void AddPlane();
    void Finish();

    std::vector<Vertex> m_vertices;
    std::vector<uint32_t> m_indices;
    float m_boundingRadius = 0.0f;
    float m_curveRadius = 0.0f;
    glm::vec3 m_halfExtents{0.0f};
};

} // namespace platform::render
