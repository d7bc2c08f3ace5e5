/*
 * Turns styled runs into placed glyphs. The runs are decoded into one flat character list, the
 * list is measured and split into lines at a given size, and each line is then aligned and its
 * characters given pen positions. Best fit repeats the measuring step at trial sizes, and each
 * pass overwrites the advances kept in the list. Lines are index ranges into that list, so its
 * length and order must not change between breaking and placing.
 */
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <limits>

namespace platform::ui
{

namespace
{
// Extra advance of a heavier glyph, as a share of the size, matching the edge shift of drawing.
constexpr float EMBOLDEN_ADVANCE = 0.05f;

// One decoded character with the style of its run; m_advance stays 0 until BreakLines measures it
// at a size.
struct Char
{
    uint32_t m_codepoint;
    size_t m_run;
    const Font* m_font;
    bool m_italic;
    bool m_embolden;
    float m_advance;
};

// Ranges are half-open and run parallel to the widths. m_fits speaks of width alone; the height is
// checked by LayOutText.
struct Lines
{
    std::vector<std::pair<size_t, size_t>> m_ranges;
    std::vector<float> m_widths;
    bool m_fits = true;
};

// Gives an empty list when the label's face has no font. A bold run falls back to the base font if
// there is no bold one, and is emboldened only when the label's face is already bold.
std::vector<Char> Characters(const std::vector<TextRun>& runs, const TextSettings& settings)
{
    const Font* base = Font::Get(settings.m_face);
    const Font* bold = Font::Get(Font::Face::BOLD);
    std::vector<Char> chars;
    if (!base)
        return chars;
    for (size_t r = 0; r < runs.size(); ++r)
    {
        const TextRun& run = runs[r];
        const Font* font = run.m_bold && bold ? bold : base;
        bool embolden = run.m_bold && settings.m_face == Font::Face::BOLD;
        for (uint32_t cp : DecodeUtf8(run.m_text))
            if (cp != '\r')
                chars.push_back(Char{cp, r, font, run.m_italic, embolden, 0.0f});
    }
    return chars;
}

Lines BreakLines(std::vector<Char>& chars, float size, float width, bool wrap)
{
    for (size_t i = 0; i < chars.size(); ++i)
    {
        Char& c = chars[i];
        c.m_advance = c.m_codepoint == '\n' ? 0.0f : c.m_font->Advance(c.m_codepoint, size);
        if (c.m_embolden)
            c.m_advance += EMBOLDEN_ADVANCE * size;
        // Kerning is folded into the left character's advance, and only between neighbours that
        // share a font.
        if (i + 1 < chars.size() && chars[i + 1].m_font == c.m_font)
            c.m_advance += c.m_font->Kerning(c.m_codepoint, chars[i + 1].m_codepoint, size);
    }
    Lines lines;
    const float limit = wrap ? width : std::numeric_limits<float>::infinity();
    auto finish = [&](size_t begin, size_t end)
    {
        float w = 0.0f;
        size_t last = end;
        // Trailing spaces stay in the range but not in the width, so they neither push centred
        // text aside nor make a line count as too wide.
        while (last > begin && chars[last - 1].m_codepoint == ' ')
            --last;
        for (size_t k = begin; k < last; ++k)
            w += chars[k].m_advance;
        lines.m_ranges.emplace_back(begin, end);
        lines.m_widths.push_back(w);
        // Tested against the real width even with wrapping off, so best fit can still shrink a
        // long unwrapped line.
        lines.m_fits = lines.m_fits && w <= width + 0.01f;
    };
    size_t start = 0;
    size_t lastSpace = std::string::npos;
    float x = 0.0f;
    for (size_t i = 0; i < chars.size(); ++i)
    {
        const Char& c = chars[i];
        if (c.m_codepoint == '\n')
        {
            finish(start, i);
            start = i + 1;
            x = 0.0f;
            lastSpace = std::string::npos;
            continue;
        }
        if (c.m_codepoint == ' ')
        {
            lastSpace = i;
            x += c.m_advance;
            continue;
        }
        // The test i > start keeps at least one character on a line, so a glyph wider than the
        // rectangle cannot cause endless empty lines.
        if (x + c.m_advance > limit && i > start)
        {
            size_t end = i, next = i;
            // With advances of 10 and a width of 45, "ab cd" overflows at "d" (40 + 10). The line
            // ends at the space, index 2, the next starts at index 3, and x restarts at 10 for the
            // "c" already passed.
            if (lastSpace != std::string::npos && lastSpace >= start)
            {
                end = lastSpace;
                next = lastSpace + 1;
            }
            finish(start, end);
            start = next;
            x = 0.0f;
            for (size_t k = next; k < i; ++k)
                x += chars[k].m_advance;
            lastSpace = std::string::npos;
        }
        x += c.m_advance;
    }
    // Runs even for no characters, so there is always at least one line.
    finish(start, chars.size());
    return lines;
}
} // namespace

std::vector<uint32_t> DecodeUtf8(std::string_view text)
{
    std::vector<uint32_t> out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The lead byte gives the number of continuation bytes, or -1 if it cannot start a
        // sequence. For C3 A9 that is 1: cp starts as 3 and becomes (3 << 6) | 0x29 = 0xE9.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        uint32_t cp = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        bool ok = extra >= 0 && i + size_t(extra) < text.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; ok && k <= extra; ++k)
        {
            unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
            ok = (next & 0xC0) == 0x80;
            cp = (cp << 6) | (next & 0x3F);
        }
        if (!ok)
        {
            // Only one byte is skipped, so decoding picks up again at the next byte: C3 41 gives
            // U+FFFD and then "A".
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += size_t(extra) + 1;
    }
    return out;
}

TextLayout LayOutText(const std::vector<TextRun>& runs, const TextSettings& settings, const Rect& rect)
{
    TextLayout layout;
    std::vector<Char> chars = Characters(runs, settings);
    const Font* base = Font::Get(settings.m_face);
    if (!base || settings.m_fontSize <= 0.0f)
        return layout;
    const glm::vec2 size = rect.Size();
    // From the first line's ascent to the last line's descent. A lineCount of 0 would wrap round
    // in the subtraction; BreakLines never returns one.
    auto blockHeight = [&](float fontSize, size_t lineCount)
    {
        return base->Ascent(fontSize) - base->Descent(fontSize) +
               float(lineCount - 1) * base->LineHeight(fontSize) * settings.m_lineSpacing;
    };

    float fontSize = settings.m_fontSize;
    Lines lines = BreakLines(chars, fontSize, size.x, settings.m_wrap);
    if (settings.m_bestFit && (!lines.m_fits || blockHeight(fontSize, lines.m_ranges.size()) > size.y))
    {
        // The largest whole size that fits, found by halving the range.
        int low = int(std::max(1.0f, settings.m_minFontSize)), high = int(fontSize) - 1;
        // If no trial fits, the minimum size is used and the text overflows. For sizes 10 to 35
        // the first trial is 22; if it fits, the search goes on in 23 to 35.
        float best = float(low);
        while (low <= high)
        {
            int mid = (low + high) / 2;
            Lines trial = BreakLines(chars, float(mid), size.x, settings.m_wrap);
            if (trial.m_fits && blockHeight(float(mid), trial.m_ranges.size()) <= size.y)
            {
                best = float(mid);
                low = mid + 1;
            }
            else
                high = mid - 1;
        }
        fontSize = best;
        // The last trial may not have been the best one, so the advances must be measured again at
        // the chosen size.
        lines = BreakLines(chars, fontSize, size.x, settings.m_wrap);
    }
    layout.m_fontSize = fontSize;
    layout.m_lineWidths = lines.m_widths;

    // Relies on the enumeration running row by row, three columns each: MIDDLE_RIGHT is 5, giving
    // row 1 and column 2.
    const int row = int(settings.m_alignment) / 3, column = int(settings.m_alignment) % 3;
    const float height = blockHeight(fontSize, lines.m_ranges.size());
    const float top = row == 0   ? rect.m_max.y
                      : row == 1 ? rect.Center().y + height * 0.5f
                                 : rect.m_min.y + height;
    const float lineHeight = base->LineHeight(fontSize) * settings.m_lineSpacing;
    float minX = std::numeric_limits<float>::infinity(), maxX = -minX;
    for (size_t l = 0; l < lines.m_ranges.size(); ++l)
    {
        const auto [begin, end] = lines.m_ranges[l];
        float w = lines.m_widths[l];
        float x = column == 0 ? rect.m_min.x : column == 1 ? rect.Center().x - w * 0.5f : rect.m_max.x - w;
        float baseline = top - base->Ascent(fontSize) - float(l) * lineHeight;
        minX = std::min(minX, x);
        maxX = std::max(maxX, x + w);
        for (size_t k = begin; k < end; ++k)
        {
            const Char& c = chars[k];
            // Spaces get no glyph but still move the pen below.
            if (c.m_codepoint != ' ' && c.m_codepoint != '\n')
                layout.m_glyphs.push_back(PlacedGlyph{
                    c.m_codepoint, c.m_font, {x, baseline}, fontSize, c.m_italic, c.m_embolden, c.m_run});
            x += c.m_advance;
        }
    }
    if (!lines.m_ranges.empty())
        layout.m_bounds = Rect{{minX, top - height}, {maxX, top}};
    return layout;
}

} // namespace platform::ui
