/*
 * Draws a coloured rectangle as one quad, with a shifted quad before it when there is a shadow.
 * The quad always spans the whole rectangle: corner radius and fill travel as vertex values, so a
 * change of fill amount moves no corner. Data and animation clips reach the same state through the
 * registered names.
 */
#include "platform/ui/Image.h"

#include "platform/animation/AnimatableProperty.h"
#include "platform/data/Registration.h"

#include <algorithm>

namespace platform::ui
{

void Image::Register(TypeRegistry& registry)
{
    registry.Enum<FillMethod>({{"NONE", FillMethod::NONE},
                               {"HORIZONTAL", FillMethod::HORIZONTAL},
                               {"VERTICAL", FillMethod::VERTICAL},
                               {"RADIAL", FillMethod::RADIAL}});
    auto builder = registry.Component<Image>("Image");
    builder.Base<Graphic>();
    builder.Field("m_cornerRadius", &Image::m_cornerRadius)
        .Field("m_fillMethod", &Image::m_fillMethod)
        .Field("m_fillAmount", &Image::m_fillAmount)
        .Field("m_fillOrigin", &Image::m_fillOrigin)
        .Field("m_fillClockwise", &Image::m_fillClockwise)
        .Field("m_shadowOffset", &Image::m_shadowOffset)
        .Field("m_shadowColour", &Image::m_shadowColour)
        .Operation("SetFillAmount", &Image::SetFillAmount);
    AddAnimatableProperties<Image>("Image");
    using animation::AnimatableProperty;
    // Clips write through the clamping setter, so a curve that overshoots to 1.2 still gives 1.
    // Only the first of the four components is used.
    animation::AnimatableProperties::Add<Image>(
        "Image.fillAmount", AnimatableProperty::Kind::FLOAT,
        [](Image& image, const animation::AnimatedValue& v) { image.SetFillAmount(v.x); },
        [](const Image& image) { return animation::AnimatedValue(image.FillAmount(), 0.0f, 0.0f, 0.0f); });
}

void Image::SetFillAmount(float amount)
{
    m_fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

void Image::Emit(UiMesh& mesh, const DrawContext& context) const
{
    glm::vec4 colour = DrawnColour(context);
    if (m_shadowOffset != glm::vec2(0.0f))
    {
        glm::vec4 shadow = m_shadowColour;
        // The shadow fades with the image: at alpha 0.5 the default 0.25 becomes 0.125. It is
        // emitted before the shape so that it lies behind.
        shadow.a *= colour.a;
        EmitShape(mesh, context, m_shadowOffset, shadow);
    }
    EmitShape(mesh, context, glm::vec2(0.0f), colour);
}

void Image::EmitShape(UiMesh& mesh, const DrawContext& context, glm::vec2 offset,
                      const glm::vec4& colour) const
{
    if (colour.a <= 0.0f)
        return;
    const Rect& r = context.m_placement.m_rect;
    glm::vec2 size = r.Size();
    if (size.x <= 0.0f || size.y <= 0.0f)
        return;
    // Pixel size of the rectangle, for the corner and edge smoothing in the shader.
    glm::vec2 pixels(glm::length(glm::vec2(context.m_toScreen[0])) * size.x,
                     glm::length(glm::vec2(context.m_toScreen[1])) * size.y);
    float pixelsPerUnit = size.x > 0.0f ? pixels.x / size.x : 1.0f;
    // Capped at half the shorter side, so opposite corners never overlap: 100 by 40 pixels allows
    // at most 20.
    float radius = std::min(m_cornerRadius * pixelsPerUnit, std::min(pixels.x, pixels.y) * 0.5f);
    // The shadow's offset is in canvas units whatever the element's own scale.
    glm::vec2 shift = offset * context.m_pixelsPerUnit;
    glm::vec4 shape(pixels, radius, 0.0f);
    // Without a fill method the amount is sent as 1, whatever m_fillAmount still holds.
    glm::vec4 fill(float(m_fillMethod), m_fillMethod == FillMethod::NONE ? 1.0f : m_fillAmount,
                   float(m_fillOrigin), m_fillClockwise ? 1.0f : 0.0f);
    auto corner = [&](glm::vec2 local, glm::vec2 uv)
    {
        // The shift is added after the matrix, so the element's rotation does not turn the
        // shadow's direction.
        glm::vec2 p = glm::vec2(context.m_toScreen * glm::vec3(local, 1.0f)) + shift;
        return UiVertex{p, uv, colour, shape, fill};
    };
    // Corners go round the rectangle from its minimum, with uv running from 0 to 1 across the full
    // size even when partly filled.
    mesh.AddQuad(corner(r.m_min, {0, 0}), corner({r.m_max.x, r.m_min.y}, {1, 0}), corner(r.m_max, {1, 1}),
                 corner({r.m_min.x, r.m_max.y}, {0, 1}));
}

} // namespace platform::ui
