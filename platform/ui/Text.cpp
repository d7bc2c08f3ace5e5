/*
 * Turns a string into styled runs, lays them out in the element's rectangle and writes one
 * textured quad per visible glyph. Emit drives this: Runs and Settings feed LayOutText, and
 * EmitGlyphs then walks the layout, once for the shadow if there is one and once for the text
 * itself. Each placed glyph refers to its run by index, so a layout must be used with the same
 * runs it was made from. Nothing is kept between calls, so changed fields take effect at the next
 * Emit.
 */
#include "platform/ui/Text.h"

#include "platform/animation/AnimatableProperty.h"
#include "platform/data/Registration.h"
#include "platform/ui/RectTransform.h"

#include <algorithm>

namespace platform::ui
{

namespace
{
// Slant of italic glyphs: x shift per unit of height above the baseline.
constexpr float ITALIC_SLANT = 0.21f;
// Edge shift of a heavier glyph, in baked pixels.
constexpr float EMBOLDEN_PIXELS = 1.2f;
} // namespace

void Text::Register(TypeRegistry& registry)
{
    registry.Enum<Font::Face>({{"BOLD", Font::Face::BOLD}, {"REGULAR", Font::Face::REGULAR}});
    registry.Enum<Alignment>({{"UPPER_LEFT", Alignment::UPPER_LEFT},
                              {"UPPER_CENTER", Alignment::UPPER_CENTER},
                              {"UPPER_RIGHT", Alignment::UPPER_RIGHT},
                              {"MIDDLE_LEFT", Alignment::MIDDLE_LEFT},
                              {"MIDDLE_CENTER", Alignment::MIDDLE_CENTER},
                              {"MIDDLE_RIGHT", Alignment::MIDDLE_RIGHT},
                              {"LOWER_LEFT", Alignment::LOWER_LEFT},
                              {"LOWER_CENTER", Alignment::LOWER_CENTER},
                              {"LOWER_RIGHT", Alignment::LOWER_RIGHT}});
    auto builder = registry.Component<Text>("Text");
    builder.Base<Graphic>();
    builder.Field("m_text", &Text::m_text)
        .Field("m_fontSize", &Text::m_fontSize)
        .Field("m_face", &Text::m_face)
        .Field("m_alignment", &Text::m_alignment)
        .Field("m_wrap", &Text::m_wrap)
        .Field("m_richText", &Text::m_richText)
        .Field("m_lineSpacing", &Text::m_lineSpacing)
        .Field("m_bestFit", &Text::m_bestFit)
        .Field("m_minFontSize", &Text::m_minFontSize)
        .Field("m_outlineWidth", &Text::m_outlineWidth)
        .Field("m_outlineColour", &Text::m_outlineColour)
        .Field("m_shadowOffset", &Text::m_shadowOffset)
        .Field("m_shadowColour", &Text::m_shadowColour)
        .Operation("SetText", &Text::SetText)
        .Operation("SetFontSize", &Text::SetFontSize);
    AddAnimatableProperties<Text>("Text");
    using animation::AnimatableProperty;
    animation::AnimatableProperties::Add<Text>(
        "Text.fontSize", AnimatableProperty::Kind::FLOAT,
        [](Text& text, const animation::AnimatedValue& v) { text.SetFontSize(v.x); },
        [](const Text& text) { return animation::AnimatedValue(text.FontSize(), 0.0f, 0.0f, 0.0f); });
}

std::vector<TextRun> Text::Runs() const
{
    if (m_richText)
        return ParseRichText(m_text);
    if (m_text.empty())
        return {};
    // With rich text off the string becomes a single run in the default style, so tags show as
    // written.
    TextRun run;
    run.m_text = m_text;
    return {run};
}

TextSettings Text::Settings() const
{
    TextSettings s;
    s.m_fontSize = m_fontSize;
    s.m_face = m_face;
    s.m_alignment = m_alignment;
    s.m_wrap = m_wrap;
    s.m_lineSpacing = m_lineSpacing;
    s.m_bestFit = m_bestFit;
    s.m_minFontSize = m_minFontSize;
    return s;
}

TextLayout Text::Layout() const
{
    // Uses the placement as it is now, whereas Emit takes the rectangle from its draw context.
    return LayOutText(Runs(), Settings(), GetRectTransform().GetPlacement().m_rect);
}

void Text::Emit(UiMesh& mesh, const DrawContext& context) const
{
    std::vector<TextRun> runs = Runs();
    TextLayout layout = LayOutText(runs, Settings(), context.m_placement.m_rect);
    if (layout.m_glyphs.empty())
        return;
    // The shadow quads enter the mesh ahead of the text so that the text can cover them. The
    // offset is multiplied by the pixels per unit because the shift is added after the transform
    // to the screen.
    if (m_shadowOffset != glm::vec2(0.0f) && m_shadowColour.a > 0.0f)
        EmitGlyphs(mesh, context, layout, runs, m_shadowOffset * context.m_pixelsPerUnit, &m_shadowColour);
    EmitGlyphs(mesh, context, layout, runs, glm::vec2(0.0f), nullptr);
}

void Text::EmitGlyphs(UiMesh& mesh, const DrawContext& context, const TextLayout& layout,
                      const std::vector<TextRun>& runs, glm::vec2 shift, const glm::vec4* onlyColour) const
{
    const glm::vec4 own = DrawnColour(context);
    glm::vec4 outline = m_outlineColour;
    // The outline fades along with the text.
    outline.a *= own.a;
    for (const PlacedGlyph& g : layout.m_glyphs)
    {
        const AtlasGlyph& atlas = g.m_font->Glyph(g.m_codepoint);
        if (atlas.m_empty)
            continue;
        glm::vec4 colour = own;
        // A run's colour replaces the label's own, but still takes the tint, and its alpha is
        // multiplied by the label's drawn alpha so that fading the label fades coloured runs too.
        if (runs[g.m_run].m_hasColour)
            colour = glm::vec4(glm::vec3(runs[g.m_run].m_colour * m_tint), runs[g.m_run].m_colour.a * own.a);
        glm::vec4 outlineColour = outline;
        if (onlyColour)
        {
            // In the shadow pass glyph and outline share one colour, so the shadow has the
            // outlined shape and coloured runs do not show in it.
            colour = glm::vec4(glm::vec3(*onlyColour), onlyColour->a * own.a);
            outlineColour = colour;
        }
        // This skips the outline as well, so fully transparent text leaves no outline behind.
        if (colour.a <= 0.0f)
            continue;
        // Baked pixels to rectangle units at this size; outline width from canvas to baked pixels.
        const float k = g.m_size / GlyphAtlas::BAKE_PIXEL_HEIGHT;
        // The length of the matrix's first column is the element's horizontal scale on the canvas.
        // At scale 2, an outline of 3 canvas units is 1.5 rectangle units, and with k = 0.5 that
        // makes 3 baked pixels. The lower bound avoids dividing by zero when the element is scaled
        // to nothing.
        const float unitsPerCanvas =
            1.0f / std::max(1e-6f, glm::length(glm::vec2(context.m_placement.m_toCanvas[0])));
        // The outline is held one baked pixel short of the atlas padding, so large widths on small
        // text stop growing.
        float outlinePixels =
            std::min(m_outlineWidth * unitsPerCanvas / k, float(GlyphAtlas::PADDING) - 1.0f);
        float shiftPixels = g.m_embolden ? EMBOLDEN_PIXELS : 0.0f;
        glm::vec4 shape(shiftPixels * GlyphAtlas::DISTANCE_PER_PIXEL / 255.0f,
                        std::max(0.0f, outlinePixels) * GlyphAtlas::DISTANCE_PER_PIXEL / 255.0f, 0.0f, 1.0f);
        // An emboldened glyph moves right by the same distance its edge is shifted.
        float x0 = g.m_pen.x + atlas.m_offset.x * k + (g.m_embolden ? EMBOLDEN_PIXELS * k : 0.0f);
        float x1 = x0 + atlas.m_size.x * k;
        // The atlas offset counts downwards from the baseline: an offset of -30 with k = 0.5 puts
        // the top 15 units above the pen.
        float y1 = g.m_pen.y - atlas.m_offset.y * k; // top
        float y0 = y1 - atlas.m_size.y * k;
        // The slant is measured from the baseline, which stays put: a corner 10 units above it
        // moves right by 2.1, and one 5 units below moves left by 1.05.
        float slant0 = g.m_italic ? (y0 - g.m_pen.y) * ITALIC_SLANT : 0.0f;
        float slant1 = g.m_italic ? (y1 - g.m_pen.y) * ITALIC_SLANT : 0.0f;
        auto corner = [&](float x, float y, float u, float v)
        {
            // Adding the shift after the transform keeps the shadow's direction fixed on the
            // screen even when the element is rotated.
            glm::vec2 p = glm::vec2(context.m_toScreen * glm::vec3(x, y, 1.0f)) + shift;
            return UiVertex{p, {u, v}, colour, shape, outlineColour};
        };
        const glm::vec2 a = atlas.m_uvMin, b = atlas.m_uvMax;
        // The bottom corners take b.y and the top ones a.y, because y grows upwards in the
        // rectangle while the atlas rows run from the glyph's top down.
        mesh.AddQuad(corner(x0 + slant0, y0, a.x, b.y), corner(x1 + slant0, y0, b.x, b.y),
                     corner(x1 + slant1, y1, b.x, a.y), corner(x0 + slant1, y1, a.x, a.y));
    }
}

} // namespace platform::ui
