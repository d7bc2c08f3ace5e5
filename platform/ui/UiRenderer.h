#pragma once

#include "platform/ui/UiMesh.h"

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

namespace platform::render
{
class ShaderProgram;
}

namespace platform::ui
{

// Draws a UI batch into the current OpenGL context with one shader and one glyph texture: rounded
// rectangles and fills by their distance to the edge, glyphs from the signed-distance atlas.
// Made and used only while a context is current.
class UiRenderer
{
public:
    UiRenderer();
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    bool IsReady() const { return m_program != nullptr; }
    // Forgets its GL objects without touching GL, for when their context is already gone.
    void Abandon();
    // Draws over whatever is in the bound framebuffer; viewport in pixels.
    // Draws the mesh (in pixels of the viewport) into a viewport of that size whose bottom-left
    // corner is at origin in the frame.
    void Draw(const UiMesh& mesh, glm::ivec2 viewport, glm::ivec2 origin = glm::ivec2(0));
    int DrawCalls() const { return m_drawCalls; }

private:
    void UploadAtlas();

    std::unique_ptr<render::ShaderProgram> m_program;
    uint32_t m_vao = 0;
    uint32_t m_vbo = 0;
    uint32_t m_ebo = 0;
    uint32_t m_atlas = 0;
    uint32_t m_atlasVersion = 0;
    int m_drawCalls = 0;
};

} // namespace platform::ui
