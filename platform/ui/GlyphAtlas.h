#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <vector>

namespace platform::ui
{

// One glyph in the atlas: its texture rectangle and where it sits against the pen, in baked pixels
// with y growing downwards from the baseline.
struct AtlasGlyph
{
    glm::vec2 m_uvMin{0.0f};
    glm::vec2 m_uvMax{0.0f};
    glm::vec2 m_offset{0.0f};
    glm::vec2 m_size{0.0f};
    bool m_empty = true; // nothing to draw (a space, or the atlas is full)
};

// Signed-distance glyphs of every font face, packed in one single-channel texture so that all UI text
// draws with one texture. Glyphs are baked on first use; the version grows with every change.
class GlyphAtlas
{
public:
    static constexpr int SIZE = 1024;
    static constexpr float BAKE_PIXEL_HEIGHT = 48.0f;
    static constexpr int PADDING = 8;
    static constexpr int ON_EDGE = 128;
    // Distance-field value change per baked pixel.
    static constexpr float DISTANCE_PER_PIXEL = 16.0f;

    static GlyphAtlas& Shared();

    const AtlasGlyph* Find(uint64_t key) const;
    // Stores a baked bitmap (w × h, one byte per pixel); an empty or unplaceable one is stored empty.
    const AtlasGlyph& Add(uint64_t key, const uint8_t* bitmap, int width, int height, glm::vec2 offset);

    const std::vector<uint8_t>& Pixels() const { return m_pixels; }
    uint32_t Version() const { return m_version; }

private:
    GlyphAtlas();

    std::vector<uint8_t> m_pixels;
    std::map<uint64_t, AtlasGlyph> m_glyphs;
    int m_shelfX = 0;
    int m_shelfY = 0;
    int m_shelfHeight = 0;
    uint32_t m_version = 1;
    bool m_reportedFull = false;
};

} // namespace platform::ui
