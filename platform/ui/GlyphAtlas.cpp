/*
 * Packs glyph bitmaps left to right on shelves in one pixel buffer and maps each key to its
 * rectangle. Callers try Find first and use Add for a missing key, because Add takes new space at
 * every call. Entries are not removed, so references to them stay valid.
 */
#include "platform/ui/GlyphAtlas.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <cstring>

namespace platform::ui
{

GlyphAtlas& GlyphAtlas::Shared()
{
    static GlyphAtlas atlas;
    return atlas;
}

GlyphAtlas::GlyphAtlas() : m_pixels(size_t(SIZE) * SIZE, 0) {}

const AtlasGlyph* GlyphAtlas::Find(uint64_t key) const
{
    auto it = m_glyphs.find(key);
    return it == m_glyphs.end() ? nullptr : &it->second;
}

const AtlasGlyph& GlyphAtlas::Add(uint64_t key, const uint8_t* bitmap, int width, int height,
                                  glm::vec2 offset)
{
    AtlasGlyph glyph;
    glyph.m_offset = offset;
    glyph.m_size = glm::vec2(width, height);
    if (bitmap && width > 0 && height > 0)
    {
        // Shelf packing with a one-pixel gap, so that filtering never bleeds between glyphs.
        if (m_shelfX + width + 1 > SIZE)
        {
            // At x 1000 a glyph 30 wide would end past 1024, so a new shelf starts below the
            // tallest glyph of this one.
            m_shelfX = 0;
            m_shelfY += m_shelfHeight + 1;
            m_shelfHeight = 0;
        }
        if (m_shelfY + height + 1 <= SIZE && width + 1 <= SIZE)
        {
            for (int row = 0; row < height; ++row)
                std::memcpy(&m_pixels[size_t(m_shelfY + row) * SIZE + m_shelfX], bitmap + size_t(row) * width,
                            size_t(width));
            glyph.m_uvMin = glm::vec2(m_shelfX, m_shelfY) / float(SIZE);
            glyph.m_uvMax = glm::vec2(m_shelfX + width, m_shelfY + height) / float(SIZE);
            glyph.m_empty = false;
            m_shelfX += width + 1;
            m_shelfHeight = std::max(m_shelfHeight, height);
            // Grows only when pixels change, so a holder of a copy can compare versions.
            ++m_version;
        }
        else if (!m_reportedFull)
        {
            m_reportedFull = true;
            Log::Line("UI: the glyph atlas is full; further glyphs are not drawn");
        }
    }
    // Stored even when nothing was placed, so the next Find succeeds and the glyph is not baked
    // again.
    return m_glyphs[key] = glyph;
}

} // namespace platform::ui
