#pragma once

#include "platform/ui/GlyphAtlas.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::ui
{

// A TrueType face: metrics for layout (headless too) and signed-distance glyphs in the shared atlas
// for drawing. Sizes are pixel heights: ascent minus descent equals the size.
class Font
{
public:
    enum class Face
    {
        BOLD,
        REGULAR,
    };

    // The face loaded once per process from the data folder's fonts/ or the system's DejaVu fonts;
    // nullptr (logged once) when neither has it.
    static const Font* Get(Face face);
    ~Font();

    Face GetFace() const { return m_face; }
    float Ascent(float size) const { return m_ascent * Scale(size); }
    float Descent(float size) const { return m_descent * Scale(size); } // below zero
    float LineHeight(float size) const { return (m_ascent - m_descent + m_lineGap) * Scale(size); }
    float Advance(uint32_t codepoint, float size) const;
    float Kerning(uint32_t left, uint32_t right, float size) const;
    // Baked on first use; a code point the face lacks shows as "?".
    const AtlasGlyph& Glyph(uint32_t codepoint) const;

private:
    struct Info;
    Font(Face face, std::vector<unsigned char> data);
    float Scale(float size) const { return size * m_unitsToPixelHeight; }
    int GlyphIndex(uint32_t codepoint) const;

    Face m_face;
    std::vector<unsigned char> m_data;
    std::unique_ptr<Info> m_info;
    float m_unitsToPixelHeight = 0.0f; // font units to pixels at a pixel height of 1
    float m_ascent = 0.0f, m_descent = 0.0f, m_lineGap = 0.0f;
    mutable std::unordered_map<uint32_t, int> m_glyphIndex;
    mutable std::unordered_map<uint32_t, float> m_advance; // font units
};

} // namespace platform::ui
