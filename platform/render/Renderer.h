#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/render/Mesh.h"

#include <array>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace platform::render
{

class Window;
class ShaderProgram;
class DirectionalLight;

// Draws the 3D scene through the main camera into the window's frame target (phase 10): a shadow
// pass from the directional light, the opaque renderers, then the blended ones back to front, then
// a flat tint of what scenery hides of the renderers that show when hidden. Those are drawn last in
// the opaque pass, marking in the stencil buffer where they are the nearest surface; the tint goes
// only where none of them is, once per pixel and nearest first, so one of them in view (a body in
// front of its own limbs, say) is never drawn over.
// Instances are batched by mesh, each carrying its own placement and colour, so the number of draw
// calls depends on the meshes in view, not on how many renderers or particles there are. Without a
// window it is the null renderer and draws nothing.
class Renderer : public EngineSystem
{
public:
    // Beside or above the play area and a camera's viewport: a quiet dark frame rather than a hole.
    static constexpr glm::vec3 BAR_COLOUR{0.105f, 0.125f, 0.17f};

    struct Stats
    {
        int m_drawCalls = 0;
        int m_instances = 0;     // drawn in the main pass
        int m_shadowCasters = 0; // drawn into the shadow map
        int m_seeThrough = 0;    // drawn again as a tint where scenery hides them
        // CPU time of the drawing thread in Render (gathering, submitting and whatever the GL driver
        // does on that thread; waits excluded), and of the gathering and batching alone.
        double m_cpuMilliseconds = 0.0;
        double m_gatherMilliseconds = 0.0;
    };

    explicit Renderer(Window* window);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    bool IsNull() const { return m_window == nullptr; }
    const Stats& LastFrame() const { return m_stats; }

    void Render() override;

private:
    // Per-instance vertex data: placement, the matrix for normals and the colour.
    struct Instance
    {
        glm::mat4 m_model;
        glm::mat3 m_normal;
        glm::vec4 m_colour;
    };
    struct Light
    {
        glm::vec3 m_direction;
        glm::vec3 m_colour;
        glm::vec3 m_sky;
        glm::vec3 m_ground;
        bool m_shadows;
        float m_shadowStrength;
        float m_shadowDistance;
    };
    struct View
    {
        glm::mat4 m_view;
        glm::mat4 m_projection;
        glm::vec3 m_position;
        float m_near;
        float m_far;
        glm::ivec4 m_viewport; // pixels: x, y, width, height
        glm::vec3 m_background;
        glm::vec3 m_forward;
        float m_pixelsPerUnit; // on screen, of a length one unit in front of the camera
    };
    struct Batch
    {
        Mesh::Shape m_mesh;
        Mesh::Detail m_detail;
        int m_first;
        int m_count;
    };
    struct GpuMesh
    {
        unsigned m_vao = 0;
        unsigned m_vertices = 0;
        unsigned m_indices = 0;
        int m_indexCount = 0;
    };

    void CreateResources();
    bool FindView(View& view) const;
    Light FindLight() const;
    glm::mat4 FitShadow(const View& view, const Light& light) const;
    void Gather(const View& view, const Light& light, const glm::mat4& lightMatrix);
    void Draw(const Batch& batch);

    Window* m_window;
    std::shared_ptr<void> m_context; // outlives the GL objects deleted in the destructor
    Stats m_stats;
    std::unique_ptr<ShaderProgram> m_litProgram;
    std::unique_ptr<ShaderProgram> m_shadowProgram;
    std::unique_ptr<ShaderProgram> m_silhouetteProgram;
    std::array<std::array<GpuMesh, Mesh::DETAIL_COUNT>, Mesh::SHAPE_COUNT> m_meshes{};
    unsigned m_instanceBuffer = 0;
    size_t m_instanceCapacity = 0;
    unsigned m_shadowFramebuffer = 0;
    unsigned m_shadowMap = 0;

    // This frame's instances, per mesh in the order of the groups in Renderer.cpp (so that the shadow
    // casters, and the fine and the coarse ones in view, each lie in one run for the plain renderers
    // and one for those that show when hidden); then the blended ones back to front.
    std::vector<Instance> m_instances;
    std::vector<Batch> m_shadowBatches;
    std::vector<Batch> m_opaqueBatches;
    std::vector<Batch> m_shownBatches; // opaque, showing when hidden: drawn last, then tinted
    std::vector<Batch> m_blendedBatches;
    static constexpr int GROUPS = 9; // see Renderer.cpp
    std::array<std::array<std::vector<Instance>, GROUPS>, Mesh::SHAPE_COUNT> m_sorting;
    struct Blended
    {
        float m_depth;
        Mesh::Shape m_mesh;
        Mesh::Detail m_detail;
        Instance m_instance;
    };
    std::vector<Blended> m_blended;
};

} // namespace platform::render
