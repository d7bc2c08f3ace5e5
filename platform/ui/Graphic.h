#pragma once

#include "platform/animation/AnimatableProperty.h"
#include "platform/core/Component.h"
#include "platform/data/TypeRegistry.h"
#include "platform/ui/Placement.h"
#include "platform/ui/UiMesh.h"

namespace platform::ui
{

class RectTransform;

// What a graphic needs to draw itself: its placement and the map from canvas units to pixels.
struct DrawContext
{
    Placement m_placement;
    glm::mat3 m_toScreen{1.0f};   // local space to screen pixels
    float m_alpha = 1.0f;         // of the canvas groups above
    float m_pixelsPerUnit = 1.0f; // the canvas's scale factor
};

// Base of everything the UI draws. The drawn colour is the colour times the tint a selectable control
// gives it, with the alpha of the canvas groups above.
class Graphic : public Component
{
public:
    glm::vec4 Colour() const { return m_colour; }
    void SetColour(const glm::vec4& colour) { m_colour = colour; }
    float Alpha() const { return m_colour.a; }
    void SetAlpha(float alpha) { m_colour.a = alpha; }
    glm::vec4 Tint() const { return m_tint; }
    void SetTint(const glm::vec4& tint) { m_tint = tint; }
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool target) { m_raycastTarget = target; }
    RectTransform& GetRectTransform() const;

    virtual void Emit(UiMesh& mesh, const DrawContext& context) const = 0;

    // What every graphic has in data.
    template <class T> static void AddFields(TypeBuilder<T>& builder)
    {
        builder.Field("m_colour", &Graphic::m_colour)
            .Field("m_raycastTarget", &Graphic::m_raycastTarget)
            .Operation("SetAlpha", &T::SetAlpha);
    }

protected:
    void OnCreate() override;
    glm::vec4 DrawnColour(const DrawContext& context) const
    {
        glm::vec4 c = m_colour * m_tint;
        c.a *= context.m_alpha;
        return c;
    }
    // "<Type>.colour" and "<Type>.alpha" for clips; the text scale is the transform's "localScale".
    template <class T> static void AddAnimatableProperties(const std::string& typeName);

    glm::vec4 m_colour{1.0f};
    glm::vec4 m_tint{1.0f};
    bool m_raycastTarget = true;
};

template <class T> void Graphic::AddAnimatableProperties(const std::string& typeName)
{
    using animation::AnimatableProperty;
    using animation::AnimatedValue;
    animation::AnimatableProperties::Add<T>(
        typeName + ".colour", AnimatableProperty::Kind::VECTOR4,
        [](T& g, const AnimatedValue& v) { g.SetColour(v); },
        [](const T& g) { return AnimatedValue(g.Colour()); });
    animation::AnimatableProperties::Add<T>(
        typeName + ".alpha", AnimatableProperty::Kind::FLOAT,
        [](T& g, const AnimatedValue& v) { g.SetAlpha(v.x); },
        [](const T& g) { return AnimatedValue(g.Alpha(), 0.0f, 0.0f, 0.0f); });
}

} // namespace platform::ui
