#pragma once

#include "platform/ui/Graphic.h"
#include "platform/ui/TextLayout.h"

#include <string>

namespace platform::ui
{

// A text label: its string (with rich-text tags unless switched off), size, face, alignment,
// wrapping, optional best fit, an outline and a drop shadow for the bold phone-game look.
class Text : public Graphic
{
public:
    using Alignment = TextSettings::Alignment;

    static void Register(TypeRegistry& registry);

    const std::string& GetText() const { return m_text; }
    void SetText(const std::string& text) { m_text = text; }
    float FontSize() const { return m_fontSize; }
    void SetFontSize(float size) { m_fontSize = size; }
    void SetFace(Font::Face face) { m_face = face; }
    void SetAlignment(Alignment alignment) { m_alignment = alignment; }
    void SetWrap(bool wrap) { m_wrap = wrap; }
    void SetRichText(bool rich) { m_richText = rich; }
    bool RichText() const { return m_richText; }
    void SetBestFit(bool bestFit, float minFontSize = 10.0f)
    {
        m_bestFit = bestFit;
        m_minFontSize = minFontSize;
    }
    void SetOutline(float width, const glm::vec4& colour)
    {
        m_outlineWidth = width;
        m_outlineColour = colour;
    }
    void SetShadow(glm::vec2 offset, const glm::vec4& colour)
    {
        m_shadowOffset = offset;
        m_shadowColour = colour;
    }

    // The runs the text splits into (one plain run when rich text is off).
    std::vector<TextRun> Runs() const;
    // The text laid out in the label's rectangle, in the rectangle's own space.
    TextLayout Layout() const;
    TextSettings Settings() const;

    void Emit(UiMesh& mesh, const DrawContext& context) const override;

private:
    void EmitGlyphs(UiMesh& mesh, const DrawContext& context, const TextLayout& layout,
                    const std::vector<TextRun>& runs, glm::vec2 shift, const glm::vec4* onlyColour) const;

    std::string m_text;
    float m_fontSize = 36.0f;
    Font::Face m_face = Font::Face::BOLD;
    Alignment m_alignment = Alignment::MIDDLE_CENTER;
    bool m_wrap = true;
    bool m_richText = true;
    float m_lineSpacing = 1.0f;
    bool m_bestFit = false;
    float m_minFontSize = 10.0f;
    float m_outlineWidth = 0.0f; // canvas units
    glm::vec4 m_outlineColour{0.0f, 0.0f, 0.0f, 1.0f};
    glm::vec2 m_shadowOffset{0.0f}; // canvas units; (0, 0) draws no shadow
    glm::vec4 m_shadowColour{0.0f, 0.0f, 0.0f, 0.35f};
};

} // namespace platform::ui
