/*
 * Turns a finished UI mesh into one indexed OpenGL draw call. The constructor compiles the shader
 * pair and creates the vertex array, buffers and atlas texture. Draw saves the GL state it is
 * about to change, uploads the glyph atlas if its version moved, streams the mesh into the
 * buffers, draws, and puts the saved state back. Rectangles and glyphs share one vertex format,
 * and the fragment shader picks between them per vertex kind, so they can mix freely in one batch
 * without breaking the drawing order.
 */
#include "platform/ui/UiRenderer.h"

#include "platform/core/Log.h"
#include "platform/render/Gl.h"
#include "platform/render/ShaderProgram.h"
#include "platform/ui/GlyphAtlas.h"

#include <cstddef>
#include <stdexcept>
#include <string>

namespace platform::ui
{

namespace
{
// Maps pixels from the bottom-left to clip space: in an 800-pixel-wide viewport x = 200 becomes
// 0.25 * 2 - 1 = -0.5. The attribute locations must match the order of the attribute table in the
// constructor.
const char* const VERTEX_SHADER = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_colour;
layout(location = 3) in vec4 a_shape;
layout(location = 4) in vec4 a_extra;
uniform vec2 u_viewport;
out vec2 v_uv;
out vec4 v_colour;
out vec4 v_shape;
out vec4 v_extra;
void main()
{
    v_uv = a_uv;
    v_colour = a_colour;
    v_shape = a_shape;
    v_extra = a_extra;
    gl_Position = vec4(a_position / u_viewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const FRAGMENT_SHADER = R"(
in vec2 v_uv;
in vec4 v_colour;
in vec4 v_shape;
in vec4 v_extra;
uniform sampler2D u_atlas;
out vec4 o_colour;
const float PI = 3.14159265;

// Coverage of the part a fill keeps, with a one-pixel soft edge.
float FillCoverage(vec2 uv, vec2 size)
{
    int method = int(v_extra.x + 0.5);
    float amount = v_extra.y;
    int origin = int(v_extra.z + 0.5);
    if (method == 0 || amount >= 1.0)
        return 1.0;
    if (amount <= 0.0)
        return 0.0;
    if (method == 1)
    {
        float t = origin == 1 ? 1.0 - uv.x : uv.x;
        return clamp((amount - t) * size.x + 0.5, 0.0, 1.0);
    }
    if (method == 2)
    {
        float t = origin == 1 ? 1.0 - uv.y : uv.y;
        return clamp((amount - t) * size.y + 0.5, 0.0, 1.0);
    }
    // Radial: the angle swept from the origin side, clockwise or not, as a share of a full turn.
    vec2 p = (uv - 0.5) * size;
    float start = origin == 0 ? -0.5 * PI : origin == 1 ? 0.0 : origin == 2 ? 0.5 * PI : PI;
    float a = atan(p.y, p.x) - start;
    if (v_extra.w > 0.5)
        a = -a;
    a = mod(a, 2.0 * PI);
    float edge = (amount * 2.0 * PI - a) * max(length(p), 1.0);
    return clamp(edge + 0.5, 0.0, 1.0);
}

void main()
{
    if (v_shape.w < 0.5)
    {
        vec2 size = v_shape.xy;
        float r = v_shape.z;
        vec2 p = (v_uv - 0.5) * size;
        vec2 q = abs(p) - (size * 0.5 - vec2(r));
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        float coverage = clamp(0.5 - d, 0.0, 1.0) * FillCoverage(v_uv, size);
        o_colour = vec4(v_colour.rgb, v_colour.a * coverage);
    }
    else
    {
        float dist = texture(u_atlas, v_uv).r;
        float w = max(fwidth(dist) * 0.7, 1e-4);
        float edge = 0.5 - v_shape.x;
        float inside = smoothstep(edge - w, edge + w, dist);
        if (v_shape.y > 0.0)
        {
            float outer = smoothstep(edge - v_shape.y - w, edge - v_shape.y + w, dist);
            vec4 c = mix(v_extra, v_colour, inside);
            o_colour = vec4(c.rgb, c.a * outer);
        }
        else
            o_colour = vec4(v_colour.rgb, v_colour.a * inside);
    }
    if (o_colour.a <= 0.0)
        discard;
}
)";

} // namespace

// A shader failure is logged rather than thrown. The renderer then stays not ready with every
// handle 0, so Draw returns early and the destructor has nothing to delete.
UiRenderer::UiRenderer()
{
    try
    {
        m_program = std::make_unique<render::ShaderProgram>(VERTEX_SHADER, FRAGMENT_SHADER);
    }
    catch (const std::runtime_error& e)
    {
        Log::Line(std::string("UI: ") + e.what());
        return;
    }
    // A uniform is set on the program in use, so it is bound for this and released again. The
    // sampler gets texture unit 0, the unit Draw binds the atlas to.
    m_program->Use();
    m_program->Set("u_atlas", 0);
    glUseProgram(0);

    glGenVertexArrays(1, &m_vao);
    glGenBuffers(1, &m_vbo);
    glGenBuffers(1, &m_ebo);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // The element buffer binding is stored in the vertex array, so Draw gets it back by binding
    // m_vao alone. Unbinding it before the vertex array would lose it.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_ebo);
    const GLsizei stride = sizeof(UiVertex);
    struct Attribute
    {
        GLint m_size;
        size_t m_offset;
    };
    // The index in this table is the shader's attribute location, so both must change together
    // with UiVertex.
    const Attribute attributes[] = {{2, offsetof(UiVertex, m_position)},
                                    {2, offsetof(UiVertex, m_uv)},
                                    {4, offsetof(UiVertex, m_colour)},
                                    {4, offsetof(UiVertex, m_shape)},
                                    {4, offsetof(UiVertex, m_extra)}};
    for (GLuint i = 0; i < 5; ++i)
    {
        glEnableVertexAttribArray(i);
        // Each call records the buffer now bound to GL_ARRAY_BUFFER, which is why m_vbo is bound
        // before this loop.
        glVertexAttribPointer(i, attributes[i].m_size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(attributes[i].m_offset));
    }
    glBindVertexArray(0);

    glGenTextures(1, &m_atlas);
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    // The default minifying filter expects mipmaps. This texture has a single level, so without a
    // plain filter it would be incomplete and not sample properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void UiRenderer::Abandon()
{
    // The program is told to abandon its own object before it is destroyed. The zeroed handles
    // then make this class's destructor skip its deletes, and IsReady turns false.
    if (m_program)
        m_program->Abandon();
    m_program.reset();
    m_vao = m_vbo = m_ebo = m_atlas = 0;
}

UiRenderer::~UiRenderer()
{
    if (m_atlas)
        glDeleteTextures(1, &m_atlas);
    if (m_ebo)
        glDeleteBuffers(1, &m_ebo);
    if (m_vbo)
        glDeleteBuffers(1, &m_vbo);
    if (m_vao)
        glDeleteVertexArrays(1, &m_vao);
}

// Sends the whole atlas again when its version differs from the last one uploaded, and otherwise
// costs one comparison. It binds on the active texture unit, so Draw calls it after selecting unit
// 0 and saving that unit's binding.
void UiRenderer::UploadAtlas()
{
    const GlyphAtlas& atlas = GlyphAtlas::Shared();
    if (atlas.Version() == m_atlasVersion)
        return;
    m_atlasVersion = atlas.Version();
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    // Rows are packed one byte per pixel. The default alignment of 4 would expect padding after
    // rows whose width is not a multiple of 4.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::SIZE, GlyphAtlas::SIZE, 0, GL_RED, GL_UNSIGNED_BYTE,
                 atlas.Pixels().data());
}

void UiRenderer::Draw(const UiMesh& mesh, glm::ivec2 viewport, glm::ivec2 origin)
{
    // Reset before the early return, so a skipped draw reports 0 calls.
    m_drawCalls = 0;
    if (!IsReady() || mesh.m_indices.empty() || viewport.x <= 0 || viewport.y <= 0)
        return;
    // The 3D renderer's state is put back as it was after the overlay.
    GLboolean depth = glIsEnabled(GL_DEPTH_TEST), blend = glIsEnabled(GL_BLEND),
              cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);
    GLint program = 0, vao = 0, texture = 0, activeTexture = 0;
    GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
    GLboolean depthMask = GL_TRUE;
    GLint oldViewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, oldViewport);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &vao);
    // The active unit is read before switching to unit 0, and the texture binding after it, since
    // that query answers for the active unit.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);

    UploadAtlas();
    glViewport(origin.x, origin.y, viewport.x, viewport.y);
    // The overlay relies on index order alone: later triangles cover earlier ones, with no depth
    // test, depth writes or culling to interfere.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that coverage in the target adds up: 0.5 drawn over 0.5 gives
    // 0.5 + 0.5 * 0.5 = 0.75, where GL_SRC_ALPHA would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_program->Use();
    m_program->Set("u_viewport", glm::vec2(viewport));
    glBindTexture(GL_TEXTURE_2D, m_atlas);
    glBindVertexArray(m_vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_vbo);
    // Both buffers are respecified in full on every draw, so the mesh may change size freely and
    // need not outlive the call.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.m_vertices.size() * sizeof(UiVertex)),
                 mesh.m_vertices.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.m_indices.size() * sizeof(uint32_t)),
                 mesh.m_indices.data(), GL_STREAM_DRAW);
    glDrawElements(GL_TRIANGLES, GLsizei(mesh.m_indices.size()), GL_UNSIGNED_INT, nullptr);
    m_drawCalls = 1;

    glBindVertexArray(GLuint(vao));
    glUseProgram(GLuint(program));
    // Unit 0 is still active here, so its texture goes back first and the caller's active unit
    // after it.
    glBindTexture(GL_TEXTURE_2D, GLuint(texture));
    glActiveTexture(GLenum(activeTexture));
    glBlendFuncSeparate(GLenum(blendSrcRgb), GLenum(blendDstRgb), GLenum(blendSrcAlpha),
                        GLenum(blendDstAlpha));
    glDepthMask(depthMask);
    glViewport(oldViewport[0], oldViewport[1], oldViewport[2], oldViewport[3]);
    depth ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    blend ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    cull ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    scissor ? glEnable(GL_SCISSOR_TEST) : glDisable(GL_SCISSOR_TEST);
}

} // namespace platform::ui
