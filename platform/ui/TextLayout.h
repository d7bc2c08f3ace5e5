#pragma once

#include "platform/ui/Font.h"
#include "platform/ui/Placement.h"
#include "platform/ui/RichText.h"

#include <vector>

namespace platform::ui
{

struct TextSettings
{
    enum class Alignment
    {
        UPPER_LEFT,
        UPPER_CENTER,
        UPPER_RIGHT,
        MIDDLE_LEFT,
        MIDDLE_CENTER,
        MIDDLE_RIGHT,
        LOWER_LEFT,
        LOWER_CENTER,
        LOWER_RIGHT,
    };

    float m_fontSize = 36.0f;
    Font::Face m_face = Font::Face::BOLD;
    Alignment m_alignment = Alignment::MIDDLE_CENTER;
    bool m_wrap = true;
    float m_lineSpacing = 1.0f;
    // Shrinks the size, down to m_minFontSize, until the text fits its rectangle.
    bool m_bestFit = false;
    float m_minFontSize = 10.0f;
};

struct PlacedGlyph
{
    uint32_t m_codepoint = 0;
    const Font* m_font = nullptr;
    glm::vec2 m_pen{0.0f}; // on the baseline, in the rectangle's space
    float m_size = 0.0f;
    bool m_italic = false;
    bool m_embolden = false; // bold over a bold face: drawn heavier still
    size_t m_run = 0;
};

struct TextLayout
{
    std::vector<PlacedGlyph> m_glyphs;
    std::vector<float> m_lineWidths;
    float m_fontSize = 0.0f; // after best fit
    Rect m_bounds;           // of the laid-out lines
};

// Lays runs out in a rectangle: words wrap at spaces (a word longer than a line breaks where it
// must), "\n" starts a new line, lines align as the settings say. Bold runs use the bold face; on a
// bold label they are drawn heavier.
TextLayout LayOutText(const std::vector<TextRun>& runs, const TextSettings& settings, const Rect& rect);

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);

} // namespace platform::ui
