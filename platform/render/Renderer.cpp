#include "platform/render/Renderer.h"

#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Gl.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/ShaderProgram.h"
#include "platform/render/Shaders.h"
#include "platform/render/Window.h"

#include <algorithm>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <time.h>

namespace platform::render
{

namespace
{
// Texels along each side; FitShadow's snapping and the shader's texel size and normal offset are
// derived from it too.
constexpr int SHADOW_MAP_SIZE = 2048;
// Its alpha of 1 makes a renderer without a material opaque, so it can cast shadows.
constexpr glm::vec4 MISSING_MATERIAL{0.8f, 0.8f, 0.8f, 1.0f};

// Curved shapes are tessellated by the size on screen of their most rounded part (radius in pixels):
// finely above the first size, roughly below the second, so that an outline keeps within about a
// pixel of the true curve and the small parts (hands, limbs) are not drawn with facets of a pixel or
// two, each shaded as a whole block of pixels.
constexpr float FINE_RADIUS_PIXELS = 36.0f;
constexpr float ROUGH_RADIUS_PIXELS = 10.0f;
// In the shadow map, by the same radius in texels: the coarse mesh above this size, the rough one
// below (the shadows are soft).
constexpr float ROUGH_RADIUS_TEXELS = 12.0f;

// How far (world units, along the view ray) a part of a renderer that shows when hidden must lie
// behind what covers it to be tinted; and how the tint looks.
constexpr float SEE_THROUGH_MARGIN = 0.25f;
constexpr float SEE_THROUGH_ALPHA = 0.65f;
constexpr float SEE_THROUGH_LIFT = 0.1f;
constexpr float SEE_THROUGH_RIM = 0.55f;

// Larger than this (bounding radius, world units) a renderer is backdrop: a floor or a long wall,
// which most of the rest stands in front of.
constexpr float BACKDROP_RADIUS = 4.0f;

// Around the part of the shadow map the view looks up, the texels its filter reads beyond the point.
constexpr float SHADOW_FILTER_TEXELS = 3.0f;

// The order of a mesh's instances in the instance buffer: copies of the shadow casters, then those in
// view, plain and showing when hidden; each kind by detail.
enum Kind
{
    CASTER,
    PLAIN,
    SHOWN,
    KIND_COUNT,
};

Mesh::Detail DetailFor(float radiusPixels)
{
    if (radiusPixels > FINE_RADIUS_PIXELS)
        return Mesh::Detail::FINE;
    return radiusPixels > ROUGH_RADIUS_PIXELS ? Mesh::Detail::COARSE : Mesh::Detail::ROUGH;
}

// How far a lit point is pushed along its normal before its shadow is looked up, so that lit faces do
// not shadow themselves.
float NormalOffset(float shadowDistance)
{
    return shadowDistance / SHADOW_MAP_SIZE * 1.5f;
}

double ThreadMilliseconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// Approximates sRGB decoding with a power of 2.2 and drops alpha: 0.5 becomes about 0.22. Lighting
// is summed on linear values.
glm::vec3 Linear(const glm::vec4& srgb)
{
    return glm::pow(glm::vec3(srgb), glm::vec3(2.2f));
}

// Planes of the view frustum (inside: dot(plane.xyz, p) + plane.w >= 0).
std::array<glm::vec4, 6> FrustumPlanes(const glm::mat4& m)
{
    // GLM stores columns, so transposing makes t[i] row i of the matrix. Each plane is then one
    // side of -w <= x, y, z <= w, written as a sum or difference of two rows.
    glm::mat4 t = glm::transpose(m);
    std::array<glm::vec4, 6> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1],
                                       t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Scaled to unit normals so that the plane equation yields a true distance, which SphereInside
    // compares with a radius.
    for (glm::vec4& p : planes)
        p /= glm::length(glm::vec3(p));
    return planes;
}

bool SphereInside(const std::array<glm::vec4, 6>& planes, const glm::vec3& centre, float radius)
{
    for (const glm::vec4& p : planes)
        if (glm::dot(glm::vec3(p), centre) + p.w < -radius)
            return false;
    return true;
}
} // namespace

Renderer::Renderer(Window* window) : m_window(window)
{
    static_assert(sizeof(Instance) == 29 * sizeof(float));
    static_assert(GROUPS == KIND_COUNT * Mesh::DETAIL_COUNT);
    if (m_window)
    {
        m_context = m_window->KeepContext();
        CreateResources();
    }
}

Renderer::~Renderer()
{
    // Without a window no GL object was created, so there is nothing to delete.
    if (!m_window)
        return;
    for (auto& details : m_meshes)
        for (GpuMesh& m : details)
        {
            glDeleteVertexArrays(1, &m.m_vao);
            glDeleteBuffers(1, &m.m_vertices);
            glDeleteBuffers(1, &m.m_indices);
        }
    glDeleteBuffers(1, &m_instanceBuffer);
    glDeleteFramebuffers(1, &m_shadowFramebuffer);
    glDeleteTextures(1, &m_shadowMap);
}

void Renderer::CreateResources()
{
    m_litProgram = std::make_unique<ShaderProgram>(
        (std::string(shaders::INSTANCE_INPUTS) + shaders::LIT_VERTEX).c_str(), shaders::LIT_FRAGMENT);
    m_shadowProgram = std::make_unique<ShaderProgram>(
        (std::string(shaders::INSTANCE_INPUTS) + shaders::SHADOW_VERTEX).c_str(), shaders::SHADOW_FRAGMENT);
    m_silhouetteProgram = std::make_unique<ShaderProgram>(
        (std::string(shaders::INSTANCE_INPUTS) + shaders::SILHOUETTE_VERTEX).c_str(),
        shaders::SILHOUETTE_FRAGMENT);
    glGenBuffers(1, &m_instanceBuffer);
    for (int i = 0; i < Mesh::SHAPE_COUNT * Mesh::DETAIL_COUNT; ++i)
    {
        const int shape = i / Mesh::DETAIL_COUNT, detail = i % Mesh::DETAIL_COUNT;
        const Mesh& mesh = Mesh::BuiltIn(static_cast<Mesh::Shape>(shape), static_cast<Mesh::Detail>(detail));
        GpuMesh& gpu = m_meshes[shape][detail];
        glGenVertexArrays(1, &gpu.m_vao);
        glBindVertexArray(gpu.m_vao);
        glGenBuffers(1, &gpu.m_vertices);
        glBindBuffer(GL_ARRAY_BUFFER, gpu.m_vertices);
        glBufferData(GL_ARRAY_BUFFER, mesh.Vertices().size() * sizeof(Mesh::Vertex), mesh.Vertices().data(),
                     GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                              reinterpret_cast<void*>(offsetof(Mesh::Vertex, m_position)));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Mesh::Vertex),
                              reinterpret_cast<void*>(offsetof(Mesh::Vertex, m_normal)));
        glGenBuffers(1, &gpu.m_indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.m_indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, mesh.Indices().size() * sizeof(uint32_t), mesh.Indices().data(),
                     GL_STATIC_DRAW);
        gpu.m_indexCount = static_cast<int>(mesh.Indices().size());
        for (unsigned a = 2; a < 10; ++a)
        {
            glEnableVertexAttribArray(a);
            glVertexAttribDivisor(a, 1);
        }
    }
    glBindVertexArray(0);

    glGenTextures(1, &m_shadowMap);
    glBindTexture(GL_TEXTURE_2D, m_shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0,
                 GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenFramebuffers(1, &m_shadowFramebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m_shadowMap, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    glBindFramebuffer(GL_FRAMEBUFFER, m_window->FrameTarget());
}

// Takes the first directional light found. If there is none or it is disabled, the settings of a
// default-constructed light and a fixed slanting direction are used, so the scene is still lit.
Renderer::Light Renderer::FindLight() const
{
    // Lives for the whole function because source may point to it.
    DirectionalLight defaults;
    const DirectionalLight* source = Engine::Current().FindFirstComponent<DirectionalLight>();
    glm::vec3 direction = glm::normalize(glm::vec3(-0.4f, -1.0f, 0.5f));
    if (source && source->IsEnabled())
        direction = glm::normalize(source->GetTransform().Forward());
    else
        source = &defaults;
    Light light;
    light.m_direction = direction;
    light.m_colour = Linear(source->m_colour) * source->m_intensity;
    light.m_sky = Linear(source->m_skyColour) * source->m_ambientIntensity;
    light.m_ground = Linear(source->m_groundColour) * source->m_ambientIntensity;
    // A strength of zero would leave no visible shadow, so the shadow pass is skipped altogether.
    light.m_shadows = source->m_shadows && source->m_shadowStrength > 0.0f;
    light.m_shadowStrength = std::clamp(source->m_shadowStrength, 0.0f, 1.0f);
    // At least 1, so that the area FitShadow covers cannot shrink to nothing.
    light.m_shadowDistance = std::max(1.0f, source->m_shadowDistance);
    return light;
}

Renderer::Shadow Renderer::FitShadow(const View& view, const Light& light) const
{
    // A sphere around the visible part of the view up to the shadow distance; its size does not change
    // as the camera turns, and its centre moves in whole shadow-map texels, so shadows do not shimmer.
    const glm::mat4 toWorld = glm::inverse(view.m_projection * view.m_view);
    const float reach = std::min(view.m_far, light.m_shadowDistance);
    glm::vec3 corners[8];
    int n = 0;
    for (float z : {-1.0f, 1.0f})
        for (float y : {-1.0f, 1.0f})
            for (float x : {-1.0f, 1.0f})
            {
                glm::vec4 p = toWorld * glm::vec4(x, y, z, 1.0f);
                glm::vec3 world = glm::vec3(p) / p.w;
                if (z > 0.0f)
                    world = view.m_position + (world - view.m_position) * (reach / view.m_far);
                corners[n++] = world;
            }
    glm::vec3 centre(0.0f);
    for (const glm::vec3& c : corners)
        centre += c / 8.0f;
    float radius = 0.0f;
    for (const glm::vec3& c : corners)
        radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);
    const float behind = 60.0f; // room for casters between the sun and the area
    glm::vec3 up = std::abs(light.m_direction.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(centre - light.m_direction * (radius + behind), centre, up);
    glm::mat4 projection = glm::ortho(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + behind);
    glm::mat4 matrix = projection * lightView;
    glm::vec4 origin = matrix * glm::vec4(0, 0, 0, 1) * (SHADOW_MAP_SIZE * 0.5f);
    glm::vec2 snap = (glm::round(glm::vec2(origin)) - glm::vec2(origin)) * (2.0f / SHADOW_MAP_SIZE);
    projection[3][0] += snap.x;
    projection[3][1] += snap.y;
    Shadow shadow;
    shadow.m_matrix = projection * lightView;
    // The sphere's square is wider than the view needs: only the view's own outline in the light
    // (a portrait view's is narrow) is drawn.
    glm::vec2 low(1e9f), high(-1e9f);
    for (const glm::vec3& c : corners)
    {
        const glm::vec2 p(shadow.m_matrix * glm::vec4(c, 1.0f));
        low = glm::min(low, p);
        high = glm::max(high, p);
    }
    shadow.m_reach = glm::vec4(low, high);
    return shadow;
}

void Renderer::Gather(const View& view, const Light& light, Shadow& shadow)
{
    for (auto& mesh : m_sorting)
        for (auto& group : mesh)
            group.clear();
    m_blended.clear();
    const auto viewPlanes = FrustumPlanes(view.m_projection * view.m_view);
    const auto lightPlanes = FrustumPlanes(shadow.m_matrix);
    // The light's projection scales x and y alike (it is orthographic and square).
    const float lightScale = glm::length(glm::vec3(shadow.m_matrix[0]));
    // In the light, what is in view: the shadow map is looked up only there.
    glm::vec2 seenLow(1e9f), seenHigh(-1e9f);

    auto add = [&](Mesh::Shape shape, const glm::mat4& model, const glm::vec4& colour, bool castShadows,
                   bool showWhenHidden)
    {
        const float scale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                      glm::length(glm::vec3(model[2]))});
        const glm::vec3 centre(model[3]);
        const Mesh& mesh = Mesh::BuiltIn(shape);
        const float radius = mesh.BoundingRadius() * scale;
        const float curve = mesh.CurveRadius() * scale;
        const bool visible = SphereInside(viewPlanes, centre, radius);
        const bool opaque = colour.a >= 0.999f;
        bool caster = opaque && castShadows && light.m_shadows && SphereInside(lightPlanes, centre, radius);
        if (caster)
        {
            const glm::vec2 at(shadow.m_matrix * glm::vec4(centre, 1.0f));
            const float r = radius * lightScale;
            caster = at.x + r >= shadow.m_reach.x && at.y + r >= shadow.m_reach.y &&
                     at.x - r <= shadow.m_reach.z && at.y - r <= shadow.m_reach.w;
        }
        if (!visible && !caster)
            return;
        Instance instance{model, glm::inverseTranspose(glm::mat3(model)), colour};
        auto& groups = m_sorting[static_cast<int>(shape)];
        if (caster)
        {
            // Shadows are soft: never the fine mesh.
            const bool rough = curve * lightScale * 0.5f * SHADOW_MAP_SIZE <= ROUGH_RADIUS_TEXELS;
            const Mesh::Detail detail = rough ? Mesh::Detail::ROUGH : Mesh::Detail::COARSE;
            groups[CASTER * Mesh::DETAIL_COUNT + static_cast<int>(detail)].push_back({0.0f, false, instance});
        }
        if (!visible)
            return;
        if (light.m_shadows)
        {
            // Its box in the light.
            const glm::mat4 inLight = shadow.m_matrix * model;
            const glm::vec3& half = mesh.HalfExtents();
            const glm::vec2 middle(inLight[3]);
            const glm::vec2 extent = glm::abs(glm::vec2(inLight[0])) * half.x +
                                     glm::abs(glm::vec2(inLight[1])) * half.y +
                                     glm::abs(glm::vec2(inLight[2])) * half.z;
            seenLow = glm::min(seenLow, middle - extent);
            seenHigh = glm::max(seenHigh, middle + extent);
        }
        const float depth = glm::dot(centre - view.m_position, view.m_forward);
        const Mesh::Detail detail =
            depth <= view.m_near ? Mesh::Detail::FINE : DetailFor(curve * view.m_pixelsPerUnit / depth);
        if (!opaque)
        {
            m_blended.push_back({depth, shape, detail, instance});
            return;
        }
        const int kind = showWhenHidden ? SHOWN : PLAIN;
        groups[kind * Mesh::DETAIL_COUNT + static_cast<int>(detail)].push_back(
            {depth, !showWhenHidden && radius > BACKDROP_RADIUS, instance});
    };

    Engine& engine = Engine::Current();
    for (const MeshRenderer* r : engine.FindAllComponents<MeshRenderer>())
    {
        if (!r->IsEnabled())
            continue;
        glm::vec4 colour = r->GetMaterial() ? r->GetMaterial()->Colour() : MISSING_MATERIAL;
        if (colour.a <= 0.0f)
            continue;
        add(r->GetMesh(), r->GetTransform().WorldMatrix(), colour, r->CastsShadows(), r->ShowsWhenHidden());
    }
    for (const ParticleBurst* burst : engine.FindAllComponents<ParticleBurst>())
    {
        if (!burst->IsEnabled() || burst->m_colour.a <= 0.0f)
            continue;
        for (const ParticleBurst::Particle& p : burst->Particles())
        {
            glm::mat4 model = glm::translate(glm::mat4(1.0f), p.m_position) * glm::mat4_cast(p.m_rotation);
            add(burst->m_mesh, glm::scale(model, glm::vec3(burst->SizeOf(p))), burst->m_colour, false, false);
        }
    }

    // The part of the map looked up: what is in view, up to the shadow distance, with the push along
    // the normal; and around it what a lookup reads. In texels.
    const float offset = NormalOffset(light.m_shadowDistance) * lightScale * 0.5f * SHADOW_MAP_SIZE + 1.0f;
    const glm::vec2 low = glm::max(seenLow, glm::vec2(shadow.m_reach));
    const glm::vec2 high = glm::min(seenHigh, glm::vec2(shadow.m_reach.z, shadow.m_reach.w));
    shadow.m_drawn = glm::ivec4(0);
    if (light.m_shadows && low.x < high.x && low.y < high.y)
    {
        const glm::vec2 lookedLow = (low * 0.5f + 0.5f) * static_cast<float>(SHADOW_MAP_SIZE) - offset;
        const glm::vec2 lookedHigh = (high * 0.5f + 0.5f) * static_cast<float>(SHADOW_MAP_SIZE) + offset;
        shadow.m_looked = glm::vec4(lookedLow, lookedHigh) / static_cast<float>(SHADOW_MAP_SIZE);
        const glm::ivec2 first =
            glm::clamp(glm::ivec2(glm::floor(lookedLow - SHADOW_FILTER_TEXELS)), 0, SHADOW_MAP_SIZE);
        const glm::ivec2 last =
            glm::clamp(glm::ivec2(glm::ceil(lookedHigh + SHADOW_FILTER_TEXELS)), 0, SHADOW_MAP_SIZE);
        shadow.m_drawn = glm::ivec4(first, last - first);
    }

    m_instances.clear();
    m_shadowBatches.clear();
    m_opaqueBatches.clear();
    m_shownBatches.clear();
    m_blendedBatches.clear();
    // Nearest first, the backdrop last: what stands in front is drawn before what it hides, so most
    // hidden pixels fail the depth test before they are shaded. The tint is drawn once per pixel, by
    // the first instance to reach it: nearest first too, so that of two hidden parts one behind the
    // other the front one shows.
    // Of those that show when hidden, the ones to tint come first.
    FindHidden(view);
    auto nearer = [](const Sorted& a, const Sorted& b)
    {
        if (a.m_tinted != b.m_tinted)
            return a.m_tinted;
        return a.m_backdrop != b.m_backdrop ? b.m_backdrop : a.m_depth < b.m_depth;
    };
    for (int i = 0; i < Mesh::SHAPE_COUNT; ++i)
    {
        const auto shape = static_cast<Mesh::Shape>(i);
        for (int g = 0; g < GROUPS; ++g)
        {
            std::vector<Sorted>& group = m_sorting[i][g];
            const int kind = g / Mesh::DETAIL_COUNT;
            const auto detail = static_cast<Mesh::Detail>(g % Mesh::DETAIL_COUNT);
            if (kind != CASTER)
                std::sort(group.begin(), group.end(), nearer);
            for (size_t first = 0; first < group.size();)
            {
                size_t end = first;
                while (end < group.size() && group[end].m_backdrop == group[first].m_backdrop)
                    m_instances.push_back(group[end++].m_instance);
                const Batch batch{shape,
                                  detail,
                                  static_cast<int>(m_instances.size() - (end - first)),
                                  static_cast<int>(end - first),
                                  kind == SHOWN,
                                  group[first].m_backdrop,
                                  group[first].m_depth};
                (kind == CASTER ? m_shadowBatches : m_opaqueBatches).push_back(batch);
                Batch tinted = batch;
                tinted.m_count = static_cast<int>(std::count_if(group.begin() + static_cast<long>(first),
                                                                group.begin() + static_cast<long>(end),
                                                                [](const Sorted& s) { return s.m_tinted; }));
                if (tinted.m_count > 0)
                    m_shownBatches.push_back(tinted);
                first = end;
            }
        }
    }
    std::sort(m_opaqueBatches.begin(), m_opaqueBatches.end(),
              [](const Batch& a, const Batch& b)
              { return a.m_backdrop != b.m_backdrop ? b.m_backdrop : a.m_depth < b.m_depth; });
    std::stable_sort(m_blended.begin(), m_blended.end(),
                     [](const Blended& a, const Blended& b) { return a.m_depth > b.m_depth; });
    for (const Blended& b : m_blended)
    {
        // Consecutive blended instances of one mesh share a draw; the far-to-near order holds.
        if (m_blendedBatches.empty() || m_blendedBatches.back().m_mesh != b.m_mesh ||
            m_blendedBatches.back().m_detail != b.m_detail)
            m_blendedBatches.push_back({b.m_mesh, b.m_detail, static_cast<int>(m_instances.size()), 0});
        m_instances.push_back(b.m_instance);
        ++m_blendedBatches.back().m_count;
    }
}

// What shows when hidden is tinted only where scenery in view may hide it: each such part is tested
// against the plain opaque instances whose boxes on screen overlap its own (found through a grid of
// screen cells), and one of those hides no part of it when one of its faces has both the eye and the
// whole part outside (a floor below a crowd standing on it, a shelf beside it). Whatever is not
// ruled out is drawn in the tint pass, which finds the hidden pixels themselves.
void Renderer::FindHidden(const View& view)
{
    const glm::mat4 viewProjection = view.m_projection * view.m_view;
    const glm::vec2 size(view.m_viewport.z, view.m_viewport.w);
    auto boxOnScreen = [&](const Instance& instance, Mesh::Shape mesh)
    {
        const glm::vec3& half = Mesh::BuiltIn(mesh).HalfExtents();
        const glm::mat4 clip = viewProjection * instance.m_model;
        ScreenBox box{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (int corner = 0; corner < 8; ++corner)
        {
            const glm::vec4 p = clip * glm::vec4(corner & 1 ? half.x : -half.x, corner & 2 ? half.y : -half.y,
                                                 corner & 4 ? half.z : -half.z, 1.0f);
            if (p.w < 1e-4f) // reaches behind the eye: anywhere on screen
                return ScreenBox{glm::vec2(-1e9f), glm::vec2(1e9f)};
            const glm::vec2 at = (glm::vec2(p) / p.w * 0.5f + 0.5f) * size;
            box.m_low = glm::min(box.m_low, at);
            box.m_high = glm::max(box.m_high, at);
        }
        return box;
    };
    constexpr float CELL = 64.0f;
    const glm::ivec2 cells = glm::max(glm::ivec2(glm::ceil(size / CELL)), glm::ivec2(1));
    auto cellRange = [&](const ScreenBox& box, glm::ivec2& low, glm::ivec2& high)
    {
        low = glm::clamp(glm::ivec2(glm::floor(box.m_low / CELL)), glm::ivec2(0), cells - 1);
        high = glm::clamp(glm::ivec2(glm::floor(box.m_high / CELL)), glm::ivec2(0), cells - 1);
        return box.m_high.x >= 0.0f && box.m_high.y >= 0.0f && box.m_low.x <= size.x && box.m_low.y <= size.y;
    };

    bool anyShown = false;
    for (int i = 0; i < Mesh::SHAPE_COUNT && !anyShown; ++i)
        for (int d = 0; d < Mesh::DETAIL_COUNT; ++d)
            anyShown = anyShown || !m_sorting[i][SHOWN * Mesh::DETAIL_COUNT + d].empty();
    if (!anyShown)
        return;

    m_occluders.clear();
    m_cells.resize(static_cast<size_t>(cells.x * cells.y));
    for (auto& cell : m_cells)
        cell.clear();
    for (int i = 0; i < Mesh::SHAPE_COUNT; ++i)
        for (int d = 0; d < Mesh::DETAIL_COUNT; ++d)
            for (const Sorted& s : m_sorting[i][PLAIN * Mesh::DETAIL_COUNT + d])
            {
                const auto mesh = static_cast<Mesh::Shape>(i);
                const ScreenBox box = boxOnScreen(s.m_instance, mesh);
                glm::ivec2 low, high;
                if (!cellRange(box, low, high))
                    continue;
                const int index = static_cast<int>(m_occluders.size());
                m_occluders.push_back({&s, mesh, box});
                for (int y = low.y; y <= high.y; ++y)
                    for (int x = low.x; x <= high.x; ++x)
                        m_cells[static_cast<size_t>(y * cells.x + x)].push_back(index);
            }

    // Whether one of the occluder's faces has the eye and all of the part outside it. The tint pulls
    // the part towards the eye by up to the margin (the tint pass takes it as hidden only so far
    // behind a surface), so a part may reach that much into the face, less as the eye looks along it:
    // a foot resting on the floor is apart from it.
    auto apart = [&](const Occluder& occluder, const Instance& part, Mesh::Shape partMesh)
    {
        const glm::mat4& model = occluder.m_sorted->m_instance.m_model;
        const glm::vec3& half = Mesh::BuiltIn(occluder.m_mesh).HalfExtents();
        const glm::vec3& partHalf = Mesh::BuiltIn(partMesh).HalfExtents();
        const glm::vec3 centre(model[3]);
        const glm::vec3 partCentre(part.m_model[3]);
        const float partRadius =
            Mesh::BuiltIn(partMesh).BoundingRadius() *
            std::max({glm::length(glm::vec3(part.m_model[0])), glm::length(glm::vec3(part.m_model[1])),
                      glm::length(glm::vec3(part.m_model[2]))});
        const float distance = glm::length(view.m_position - partCentre);
        const float pull = std::min(SEE_THROUGH_MARGIN, 0.5f * std::max(0.0f, distance - partRadius));
        for (int axis = 0; axis < 3; ++axis)
        {
            // The face's normal is across the other two edges (a parent's scale may shear the box).
            const glm::vec3 across =
                glm::cross(glm::vec3(model[(axis + 1) % 3]), glm::vec3(model[(axis + 2) % 3]));
            const float length = glm::length(across);
            if (length <= 0.0f)
                continue;
            const glm::vec3 unit = across / length;
            const float extent = std::abs(glm::dot(unit, glm::vec3(model[axis]))) * half[axis];
            float reach = 0.0f; // of the part along the normal
            for (int j = 0; j < 3; ++j)
                reach += std::abs(glm::dot(unit, glm::vec3(part.m_model[j]))) * partHalf[j];
            for (float side : {1.0f, -1.0f})
            {
                const glm::vec3 normal = unit * side;
                const float eye = glm::dot(view.m_position - centre, normal);
                const float at = glm::dot(partCentre - centre, normal);
                // The least the pull moves any point of the part out along the normal.
                const float out = pull * std::max(0.0f, eye - at - reach) / (distance + partRadius);
                if (eye > extent && at - reach + out > extent)
                    return true;
            }
        }
        return false;
    };
    for (int i = 0; i < Mesh::SHAPE_COUNT; ++i)
        for (int d = 0; d < Mesh::DETAIL_COUNT; ++d)
            for (Sorted& s : m_sorting[i][SHOWN * Mesh::DETAIL_COUNT + d])
            {
                const auto mesh = static_cast<Mesh::Shape>(i);
                const ScreenBox box = boxOnScreen(s.m_instance, mesh);
                glm::ivec2 low, high;
                if (!cellRange(box, low, high))
                    continue;
                for (int y = low.y; y <= high.y && !s.m_tinted; ++y)
                    for (int x = low.x; x <= high.x && !s.m_tinted; ++x)
                        for (int index : m_cells[static_cast<size_t>(y * cells.x + x)])
                        {
                            const Occluder& o = m_occluders[static_cast<size_t>(index)];
                            if (o.m_box.m_low.x > box.m_high.x || o.m_box.m_high.x < box.m_low.x ||
                                o.m_box.m_low.y > box.m_high.y || o.m_box.m_high.y < box.m_low.y)
                                continue;
                            if (!apart(o, s.m_instance, mesh))
                            {
                                s.m_tinted = true;
                                break;
                            }
                        }
            }
}

// Requires the instance buffer to be bound to GL_ARRAY_BUFFER, because each glVertexAttribPointer
// call captures the buffer bound there. Binding the vertex array does not change that binding.
void Renderer::Draw(const Batch& batch)
{
    const GpuMesh& gpu = m_meshes[static_cast<int>(batch.m_mesh)][static_cast<int>(batch.m_detail)];
    glBindVertexArray(gpu.m_vao);
    // No base instance in GL 3.3: the instance attributes are pointed at the batch's first instance.
    const size_t base = static_cast<size_t>(batch.m_first) * sizeof(Instance);
    // A matrix takes one attribute per column. An Instance is 116 bytes, so for a batch starting
    // at instance 3 the columns lie at bytes 348, 364, 380 and 396.
    for (int c = 0; c < 4; ++c)
        glVertexAttribPointer(
            2 + c, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, m_model) + c * sizeof(glm::vec4)));
    for (int c = 0; c < 3; ++c)
        glVertexAttribPointer(
            6 + c, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
            reinterpret_cast<void*>(base + offsetof(Instance, m_normal) + c * sizeof(glm::vec3)));
    glVertexAttribPointer(9, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                          reinterpret_cast<void*>(base + offsetof(Instance, m_colour)));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.m_indexCount, GL_UNSIGNED_INT, nullptr, batch.m_count);
    ++m_stats.m_drawCalls;
}

void Renderer::Render()
{
    if (!m_window)
        return;
    const double start = ThreadMilliseconds();
    m_stats = Stats{};
    const glm::ivec2 frame = m_window->FrameSize();
    const unsigned target = m_window->FrameTarget();

    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.x, frame.y);
    glDisable(GL_SCISSOR_TEST);
    View view;
    const bool viewed = FindView(view);
    // A view over the whole frame (the usual portrait window) is cleared with the frame, in one go: a
    // clear of part of the frame costs as much again.
    const bool whole = viewed && view.m_viewport == glm::ivec4(0, 0, frame.x, frame.y);
    const glm::vec3 clear = whole ? view.m_background : BAR_COLOUR;
    glClearColor(clear.r, clear.g, clear.b, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

    if (viewed)
    {
        const Light light = FindLight();
        Shadow shadow = light.m_shadows ? FitShadow(view, light) : Shadow{};
        const double gatherStart = ThreadMilliseconds();
        Gather(view, light, shadow);
        m_stats.m_gatherMilliseconds = ThreadMilliseconds() - gatherStart;

        glBindBuffer(GL_ARRAY_BUFFER, m_instanceBuffer);
        const size_t bytes = m_instances.size() * sizeof(Instance);
        m_instanceCapacity = std::max({bytes, m_instanceCapacity, sizeof(Instance) * 256});
        // Orphaned every frame so the driver need not wait for the previous frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_instanceCapacity), nullptr, GL_STREAM_DRAW);
        // Nothing to upload is no call: WebGL reads a length of 0 as "the rest of the source".
        if (bytes > 0)
            glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_instances.data());

        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_TRUE);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glDisable(GL_BLEND);

        const bool shadows =
            light.m_shadows && !m_shadowBatches.empty() && shadow.m_drawn.z > 0 && shadow.m_drawn.w > 0;
        if (shadows)
        {
            glBindFramebuffer(GL_FRAMEBUFFER, m_shadowFramebuffer);
            glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
            glEnable(GL_SCISSOR_TEST);
            glScissor(shadow.m_drawn.x, shadow.m_drawn.y, shadow.m_drawn.z, shadow.m_drawn.w);
            glClear(GL_DEPTH_BUFFER_BIT);
            glEnable(GL_POLYGON_OFFSET_FILL);
            glPolygonOffset(1.5f, 3.0f);
            m_shadowProgram->Use();
            m_shadowProgram->Set("u_lightViewProjection", shadow.m_matrix);
            for (const Batch& b : m_shadowBatches)
            {
                Draw(b);
                m_stats.m_shadowCasters += b.m_count;
            }
            glDisable(GL_POLYGON_OFFSET_FILL);
            glDisable(GL_SCISSOR_TEST);
            glBindFramebuffer(GL_FRAMEBUFFER, target);
        }

        const glm::ivec4& vp = view.m_viewport;
        glViewport(vp.x, vp.y, vp.z, vp.w);
        glEnable(GL_SCISSOR_TEST);
        glScissor(vp.x, vp.y, vp.z, vp.w);
        if (!whole)
        {
            glClearColor(view.m_background.r, view.m_background.g, view.m_background.b, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }

        // The camera's view matrix mirrors z, so outward faces wind clockwise on screen.
        glFrontFace(GL_CW);
        m_litProgram->Use();
        m_litProgram->Set("u_viewProjection", view.m_projection * view.m_view);
        m_litProgram->Set("u_lightViewProjection", shadow.m_matrix);
        m_litProgram->Set("u_shadowArea", shadow.m_looked);
        m_litProgram->Set("u_normalOffset", NormalOffset(light.m_shadowDistance));
        m_litProgram->Set("u_lightDirection", light.m_direction);
        m_litProgram->Set("u_lightColour", light.m_colour);
        m_litProgram->Set("u_skyColour", light.m_sky);
        m_litProgram->Set("u_groundColour", light.m_ground);
        m_litProgram->Set("u_cameraPosition", view.m_position);
        m_litProgram->Set("u_shadows", shadows ? 1 : 0);
        m_litProgram->Set("u_shadowStrength", light.m_shadowStrength);
        m_litProgram->Set("u_shadowTexel", glm::vec2(1.0f / SHADOW_MAP_SIZE));
        m_litProgram->Set("u_shadowMap", 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, m_shadowMap);
        // Where one that shows when hidden is the nearest surface the stencil ends as 1, whatever the
        // order of the draws.
        const bool marking = !m_shownBatches.empty();
        if (marking)
        {
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        }
        int mark = -1;
        for (const Batch& b : m_opaqueBatches)
        {
            if (marking && mark != static_cast<int>(b.m_shown))
            {
                mark = b.m_shown;
                glStencilFunc(GL_ALWAYS, mark, 0xFF);
            }
            Draw(b);
            m_stats.m_instances += b.m_count;
        }
        if (marking)
            glDisable(GL_STENCIL_TEST);
        if (!m_blendedBatches.empty())
        {
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            for (const Batch& b : m_blendedBatches)
            {
                Draw(b);
                m_stats.m_instances += b.m_count;
            }
            glDepthMask(GL_TRUE);
        }
        if (!m_shownBatches.empty())
        {
            // Only behind something, only where none of them is in view, and each pixel once (the
            // stencil goes from 0 to 1 as it is tinted).
            glEnable(GL_STENCIL_TEST);
            glStencilFunc(GL_EQUAL, 0, 0xFF);
            glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
            glDepthFunc(GL_GREATER);
            glDepthMask(GL_FALSE);
            glEnable(GL_BLEND);
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            m_silhouetteProgram->Use();
            m_silhouetteProgram->Set("u_viewProjection", view.m_projection * view.m_view);
            m_silhouetteProgram->Set("u_cameraPosition", view.m_position);
            m_silhouetteProgram->Set("u_margin", SEE_THROUGH_MARGIN);
            m_silhouetteProgram->Set("u_alpha", SEE_THROUGH_ALPHA);
            m_silhouetteProgram->Set("u_lift", SEE_THROUGH_LIFT);
            m_silhouetteProgram->Set("u_rim", SEE_THROUGH_RIM);
            for (Batch b : m_shownBatches)
            {
                // A flat tint needs fewer facets than the lit surface: one tessellation rougher.
                if (b.m_detail != Mesh::Detail::ROUGH)
                    b.m_detail = static_cast<Mesh::Detail>(static_cast<int>(b.m_detail) + 1);
                Draw(b);
                m_stats.m_seeThrough += b.m_count;
            }
            glDisable(GL_STENCIL_TEST);
            glDepthFunc(GL_LEQUAL);
            glDepthMask(GL_TRUE);
        }
        glBindTexture(GL_TEXTURE_2D, 0);
        glFrontFace(GL_CCW);
    }

    // A plain state for whatever draws next into the frame (the UI).
    glBindVertexArray(0);
    glUseProgram(0);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, frame.x, frame.y);
    m_stats.m_cpuMilliseconds = ThreadMilliseconds() - start;
}

// Returns false, leaving view untouched, when there is no main camera or its viewport covers no
// whole pixel. Render then shows only the bar colour.
bool Renderer::FindView(View& view) const
{
    const camera::Camera* camera = camera::Camera::Main();
    if (!camera)
        return false;
    // The camera's viewport is a part of the play area, which is a part of the frame.
    const glm::ivec4 area = m_window->PlayArea();
    const glm::vec2 size(area.z, area.w);
    const glm::vec4 rect = camera->Viewport();
    // The viewport is given in fractions of the play area. Both edges are rounded, not the width,
    // so neighbouring viewports meet without a gap: in 101 pixels, two halves cover 0 to 51 and 51
    // to 101.
    const glm::ivec2 low =
        glm::clamp(glm::ivec2(glm::round(glm::vec2(rect.x, rect.y) * size)), glm::ivec2(0), glm::ivec2(size));
    const glm::ivec2 high = glm::clamp(
        glm::ivec2(glm::round(glm::vec2(rect.x + rect.z, rect.y + rect.w) * size)), low, glm::ivec2(size));
    // An empty viewport would also make the aspect ratio below divide by zero.
    if (high.x <= low.x || high.y <= low.y)
        return false;
    view.m_viewport = glm::ivec4(glm::ivec2(area.x, area.y) + low, high - low);
    view.m_view = camera->ViewMatrix();
    view.m_projection =
        glm::perspective(glm::radians(camera->FieldOfView()),
                         static_cast<float>(high.x - low.x) / static_cast<float>(high.y - low.y),
                         camera->NearClipPlane(), camera->FarClipPlane());
    view.m_position = camera->GetTransform().Position();
    view.m_near = camera->NearClipPlane();
    view.m_far = camera->FarClipPlane();
    view.m_background = glm::vec3(camera->BackgroundColour());
    view.m_forward = camera->GetTransform().Forward();
    // Half the height divided by the tangent of half the field of view: 1080 pixels at 60 degrees
    // give about 935. Gather divides by depth to get sizes on screen.
    view.m_pixelsPerUnit =
        0.5f * static_cast<float>(high.y - low.y) / std::tan(glm::radians(camera->FieldOfView()) * 0.5f);
    return true;
}

} // namespace platform::render
