/*
 * Resolves UI rectangles by climbing from an object to its root canvas and composing one placement
 * per level on the way back down. PlacementOf does the climbing and PlaceIn does a single level.
 * No placement is stored here, so a query reflects the anchors and transforms of that moment and
 * costs a walk up the parents. SetRectSize and SetCanvasPosition run the same formulas backwards
 * from the current anchors and pivot, so set those first: changing them later moves or resizes the
 * element.
 */
#include "platform/ui/RectTransform.h"

#include "platform/animation/AnimatableProperty.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/Canvas.h"

#include <cmath>

namespace platform::ui
{

void RectTransform::Register(TypeRegistry& registry)
{
    registry.Component<RectTransform>("RectTransform")
        .Field("m_anchorMin", &RectTransform::m_anchorMin)
        .Field("m_anchorMax", &RectTransform::m_anchorMax)
        .Field("m_pivot", &RectTransform::m_pivot)
        .Field("m_sizeDelta", &RectTransform::m_sizeDelta);
    // The anchored position and scale are the transform's "localPosition" and "localScale".
    using animation::AnimatableProperty;
    animation::AnimatableProperties::Add<RectTransform>(
        "RectTransform.sizeDelta", AnimatableProperty::Kind::VECTOR2,
        [](RectTransform& rect, const animation::AnimatedValue& v) { rect.SetSizeDelta(glm::vec2(v)); },
        [](const RectTransform& rect) { return animation::AnimatedValue(rect.SizeDelta(), 0.0f, 0.0f); });
}

glm::vec2 RectTransform::AnchoredPosition() const
{
    return glm::vec2(GetTransform().LocalPosition());
}

void RectTransform::SetAnchoredPosition(glm::vec2 position)
{
    GetTransform().SetLocalPosition(glm::vec3(position, GetTransform().LocalPosition().z));
}

glm::vec2 RectTransform::Scale() const
{
    return glm::vec2(GetTransform().LocalScale());
}

void RectTransform::SetScale(glm::vec2 scale)
{
    GetTransform().SetLocalScale(glm::vec3(scale, GetTransform().LocalScale().z));
}

glm::vec2 RectTransform::RectSize() const
{
    return GetPlacement().m_rect.Size();
}

void RectTransform::SetRectSize(glm::vec2 size)
{
    glm::vec2 parentSize(0.0f);
    if (Transform* parent = GetTransform().Parent())
        parentSize = PlacementOf(parent->GetObject()).m_rect.Size();
    // Inverts the size formula in PlaceIn. With anchors 0 to 1 in a parent 200 wide, a wanted
    // width of 150 stores -50. Without a parent, or with equal anchors, the delta is the size
    // itself.
    m_sizeDelta = size - (m_anchorMax - m_anchorMin) * parentSize;
}

void RectTransform::Stretch(glm::vec4 margins)
{
    m_anchorMin = glm::vec2(0.0f);
    m_anchorMax = glm::vec2(1.0f);
    // With left 10, right 30, pivot 0.5 and a parent 200 wide, the delta is -40 and the anchored x
    // is 10 * 0.5 - 30 * 0.5 = -10. The pivot then lies at 90 and the width is 160, so the element
    // spans 10 to 170.
    m_sizeDelta = -glm::vec2(margins.x + margins.z, margins.y + margins.w);
    // The pivot's share of each margin keeps the inset rectangle where the margins say.
    SetAnchoredPosition(glm::vec2(margins.x, margins.y) * (1.0f - m_pivot) -
                        glm::vec2(margins.z, margins.w) * m_pivot);
}

Placement RectTransform::PlaceIn(const Placement& parent) const
{
    glm::vec2 parentSize = parent.m_rect.Size();
    glm::vec2 anchorMin = parent.m_rect.m_min + m_anchorMin * parentSize;
    glm::vec2 anchorMax = parent.m_rect.m_min + m_anchorMax * parentSize;
    glm::vec2 size = (m_anchorMax - m_anchorMin) * parentSize + m_sizeDelta;
    // The pivot picks its own point between the anchors, so the anchored position is measured from
    // there: anchors at 0 and 200 with pivot 0.25 give a base of 50.
    glm::vec2 pivot = glm::mix(anchorMin, anchorMax, m_pivot) + AnchoredPosition();

    const Transform& t = GetTransform();
    // Only the direction of the turned x axis within the xy plane is used, so the placement stays
    // flat whatever the 3D rotation is.
    glm::vec3 xAxis = t.LocalRotation() * glm::vec3(1.0f, 0.0f, 0.0f);
    float angle = std::atan2(xAxis.y, xAxis.x);
    float c = std::cos(angle), s = std::sin(angle);
    glm::vec2 scale = Scale();
    // Columns of translate(pivot) * rotate(angle) * scale(scale).
    glm::mat3 local(glm::vec3(c * scale.x, s * scale.x, 0.0f), glm::vec3(-s * scale.y, c * scale.y, 0.0f),
                    glm::vec3(pivot, 1.0f));
    Placement p;
    // The local origin is the pivot, not a corner: width 100 with pivot 0.5 runs from -50 to 50.
    // Children therefore have to add the parent's m_min before applying their anchors.
    p.m_rect = Rect{-m_pivot * size, (glm::vec2(1.0f) - m_pivot) * size};
    p.m_toCanvas = parent.m_toCanvas * local;
    return p;
}

Placement RectTransform::PlacementOf(const Object& object)
{
    // The root canvas ends the recursion, so transforms above it have no effect. A canvas that is
    // not the root falls through and is placed like an ordinary element.
    if (const Canvas* canvas = object.GetComponent<Canvas>(); canvas && canvas->IsRootCanvas())
        return canvas->RootPlacement();
    Transform* parent = object.GetTransform().Parent();
    Placement parentPlacement = parent ? PlacementOf(parent->GetObject()) : Placement{};
    if (const RectTransform* rect = object.GetComponent<RectTransform>())
        return rect->PlaceIn(parentPlacement);
    // The object's own position, rotation and scale are skipped here, so they do not carry over to
    // its children's placements.
    return parentPlacement;
}

Placement RectTransform::GetPlacement() const
{
    return PlacementOf(GetObject());
}

void RectTransform::SetCanvasPosition(glm::vec2 canvasPoint)
{
    Transform* parent = GetTransform().Parent();
    Placement parentPlacement = parent ? PlacementOf(parent->GetObject()) : Placement{};
    // A parent scaled to zero has no inverse mapping, so the element stays where it was.
    if (glm::determinant(parentPlacement.m_toCanvas) == 0.0f)
        return;
    glm::vec2 inParent = parentPlacement.FromCanvas(canvasPoint);
    glm::vec2 parentSize = parentPlacement.m_rect.Size();
    glm::vec2 anchorMin = parentPlacement.m_rect.m_min + m_anchorMin * parentSize;
    glm::vec2 anchorMax = parentPlacement.m_rect.m_min + m_anchorMax * parentSize;
    SetAnchoredPosition(inParent - glm::mix(anchorMin, anchorMax, m_pivot));
}

Canvas* RectTransform::GetCanvas() const
{
    Canvas* root = nullptr;
    // The walk goes on past the first canvas found, so the topmost one wins when canvases are
    // nested.
    for (const Transform* t = &GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetObject().GetComponent<Canvas>())
            root = c;
    return root;
}

RectTransform& RequireRect(Object& object)
{
    if (RectTransform* rect = object.GetComponent<RectTransform>())
        return *rect;
    return *object.AddComponent<RectTransform>();
}

} // namespace platform::ui
