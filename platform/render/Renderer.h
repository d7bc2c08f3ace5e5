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
// pass from the directional light, the opaque renderers nearest first with the backdrop (floors,
// large walls) last, so that what is hidden is mostly not shaded, then the blended ones back to
// front, then a flat tint of what scenery hides of the renderers that show when hidden. Every opaque
// draw writes to the stencil buffer whether it is one of those, so the stencil ends as 1 exactly
// where one of them is the nearest surface; the tint goes only where none of them is, once per pixel
// and nearest first, so one of them in view (a body in front of its own limbs, say) is never drawn
// over, and only for those that something in view may hide. The shadow map is drawn and cleared
// only where the view can look it up, and curved shapes are tessellated by their size on screen.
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
        bool m_shown = false;    // shows when hidden
        bool m_backdrop = false; // drawn after the rest
        float m_depth = 0.0f;    // of its nearest instance
    };
    // The light's projection and the part of the shadow map the view can look up (the rest is neither
    // drawn nor cleared, and a lookup outside it finds light).
    struct Shadow
    {
        glm::mat4 m_matrix{1.0f};
        glm::vec4 m_reach{0.0f};  // of the view up to the shadow distance: light space x and y, low and high
        glm::vec4 m_looked{0.0f}; // the part looked up, in the map's coordinates (0 to 1): low and high
        glm::ivec4 m_drawn{0};    // texels drawn and cleared: x, y, width, height
    };
    struct Sorted
    {
        float m_depth;
        bool m_backdrop;
        Instance m_instance;
        bool m_tinted = false; // showing when hidden, and something in view may hide it
    };
    // An instance's box on screen, in pixels of the view: low and high corners.
    struct ScreenBox
    {
        glm::vec2 m_low;
        glm::vec2 m_high;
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
    Shadow FitShadow(const View& view, const Light& light) const;
    void Gather(const View& view, const Light& light, Shadow& shadow);
    void FindHidden(const View& view);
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

    // This frame's instances, per mesh in the order of the groups in Renderer.cpp (copies of the
    // shadow casters, then those in view, plain and showing when hidden, each by detail and nearest
    // first with the backdrop last); then the blended ones back to front.
    std::vector<Instance> m_instances;
    std::vector<Batch> m_shadowBatches;
    std::vector<Batch> m_opaqueBatches; // in the order drawn
    std::vector<Batch> m_shownBatches;  // of those showing when hidden, the ones to tint
    std::vector<Batch> m_blendedBatches;
    static constexpr int GROUPS = 3 * Mesh::DETAIL_COUNT; // see Renderer.cpp
    std::array<std::array<std::vector<Sorted>, GROUPS>, Mesh::SHAPE_COUNT> m_sorting;
    struct Blended
    {
        float m_depth;
        Mesh::Shape m_mesh;
        Mesh::Detail m_detail;
        Instance m_instance;
    };
    std::vector<Blended> m_blended;
    // FindHidden's screen grid: per cell, the plain opaque instances whose box on screen reaches it.
    struct Occluder
    {
        const Sorted* m_sorted;
        Mesh::Shape m_mesh;
        ScreenBox m_box;
    };
    std::vector<Occluder> m_occluders;
    std::vector<std::vector<int>> m_cells;
};

} // namespace platform::render
