#pragma once

#include <glm/glm.hpp>

namespace platform::ui
{

struct Rect
{
    glm::vec2 m_min{0.0f};
    glm::vec2 m_max{0.0f};

    glm::vec2 Size() const { return m_max - m_min; }
    glm::vec2 Center() const { return (m_min + m_max) * 0.5f; }
    bool Contains(glm::vec2 p) const
    {
        return p.x >= m_min.x && p.y >= m_min.y && p.x <= m_max.x && p.y <= m_max.y;
    }
};

// Where an element lies: its rectangle in its own space (origin at its pivot) and the map from that
// space to canvas space (canvas units, origin at the canvas's bottom-left corner).
struct Placement
{
    Rect m_rect;
    glm::mat3 m_toCanvas{1.0f};

    glm::vec2 ToCanvas(glm::vec2 local) const { return glm::vec2(m_toCanvas * glm::vec3(local, 1.0f)); }
    glm::vec2 FromCanvas(glm::vec2 canvas) const
    {
        return glm::vec2(glm::inverse(m_toCanvas) * glm::vec3(canvas, 1.0f));
    }
    bool ContainsCanvasPoint(glm::vec2 canvas) const
    {
        if (glm::determinant(m_toCanvas) == 0.0f)
            return false;
        return m_rect.Contains(FromCanvas(canvas));
    }
    // The axis-aligned bounds of the rectangle in canvas space.
    Rect CanvasBounds() const
    {
        glm::vec2 corners[] = {ToCanvas(m_rect.m_min), ToCanvas({m_rect.m_max.x, m_rect.m_min.y}),
                               ToCanvas(m_rect.m_max), ToCanvas({m_rect.m_min.x, m_rect.m_max.y})};
        Rect r{corners[0], corners[0]};
        for (glm::vec2 c : corners)
        {
            r.m_min = glm::min(r.m_min, c);
            r.m_max = glm::max(r.m_max, c);
        }
        return r;
    }
};

} // namespace platform::ui
