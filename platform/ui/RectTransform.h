#pragma once

#include "platform/core/Component.h"
#include "platform/ui/Placement.h"

namespace platform
{
class TypeRegistry;
class Object;
} // namespace platform

namespace platform::ui
{

class Canvas;

// The rectangle of a UI element inside its parent's rectangle: anchors (fractions of the parent's
// rectangle), pivot (fraction of its own), size delta (its size minus the anchors' span) and the
// anchored position (pivot offset from the anchor point). The anchored position and the scale are the
// object's transform local position (x, y) and local scale, so whatever moves or scales a transform
// (animations included) moves and scales UI the same way; the transform's z rotation turns it.
class RectTransform : public Component
{
public:
    static void Register(TypeRegistry& registry);

    glm::vec2 AnchorMin() const { return m_anchorMin; }
    glm::vec2 AnchorMax() const { return m_anchorMax; }
    glm::vec2 Pivot() const { return m_pivot; }
    glm::vec2 SizeDelta() const { return m_sizeDelta; }
    void SetAnchorMin(glm::vec2 a) { m_anchorMin = a; }
    void SetAnchorMax(glm::vec2 a) { m_anchorMax = a; }
    void SetAnchors(glm::vec2 min, glm::vec2 max)
    {
        m_anchorMin = min;
        m_anchorMax = max;
    }
    void SetPivot(glm::vec2 p) { m_pivot = p; }
    void SetSizeDelta(glm::vec2 s) { m_sizeDelta = s; }

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    glm::vec2 Scale() const;
    void SetScale(glm::vec2 scale);
    void SetScale(float scale) { SetScale(glm::vec2(scale)); }

    // Size of the rectangle under the parent as it is now; setting it adjusts the size delta.
    glm::vec2 RectSize() const;
    void SetRectSize(glm::vec2 size);
    // Fills the parent, inset by the margins (left, bottom, right, top).
    void Stretch(glm::vec4 margins = glm::vec4(0.0f));

    // Placement through the parents up to the root canvas.
    Placement GetPlacement() const;
    // Placement inside a parent whose placement is known.
    Placement PlaceIn(const Placement& parent) const;
    // Moves the element so that its pivot lands on a point of canvas space.
    void SetCanvasPosition(glm::vec2 canvasPoint);

    // The root canvas above (or on) this element, or nullptr.
    Canvas* GetCanvas() const;

    // Placement of any object inside a canvas: elements without a rectangle take their parent's.
    static Placement PlacementOf(const Object& object);

private:
    glm::vec2 m_anchorMin{0.5f};
    glm::vec2 m_anchorMax{0.5f};
    glm::vec2 m_pivot{0.5f};
    glm::vec2 m_sizeDelta{100.0f, 100.0f};
};

// The element's rectangle, added when missing.
RectTransform& RequireRect(Object& object);

} // namespace platform::ui
