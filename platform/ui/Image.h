#pragma once

#include "platform/ui/Graphic.h"

namespace platform::ui
{

// A flat-coloured rectangle with rounded corners, an optional drop shadow, and a fill amount that
// shows only part of it: a bar growing from one side, or a pie sweeping round the centre.
class Image : public Graphic
{
public:
    enum class FillMethod
    {
        NONE,
        HORIZONTAL,
        VERTICAL,
        RADIAL,
    };

    static void Register(TypeRegistry& registry);

    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float amount);
    FillMethod GetFillMethod() const { return m_fillMethod; }
    void SetFillMethod(FillMethod method) { m_fillMethod = method; }
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
    void SetFillOrigin(int origin) { m_fillOrigin = origin; }
    void SetFillClockwise(bool clockwise) { m_fillClockwise = clockwise; }
    float CornerRadius() const { return m_cornerRadius; }
    void SetCornerRadius(float radius) { m_cornerRadius = radius; }
    void SetShadow(glm::vec2 offset, const glm::vec4& colour)
    {
        m_shadowOffset = offset;
        m_shadowColour = colour;
    }

    void Emit(UiMesh& mesh, const DrawContext& context) const override;

private:
    void EmitShape(UiMesh& mesh, const DrawContext& context, glm::vec2 offset, const glm::vec4& colour) const;

    float m_cornerRadius = 0.0f; // canvas units
    FillMethod m_fillMethod = FillMethod::NONE;
    float m_fillAmount = 1.0f;
    int m_fillOrigin = 0;
    bool m_fillClockwise = true;
    glm::vec2 m_shadowOffset{0.0f}; // canvas units; (0, 0) draws no shadow
    glm::vec4 m_shadowColour{0.0f, 0.0f, 0.0f, 0.25f};
};

} // namespace platform::ui
