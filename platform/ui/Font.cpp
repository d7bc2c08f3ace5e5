/*
 * Loads TrueType faces with stb_truetype, gives layout its metrics and bakes signed-distance
 * glyphs into the shared atlas. Get builds a face on first request and hands out only fonts whose
 * m_info is set, so the metric methods use it without a check. Metrics and baking both turn a code
 * point into a glyph index first, through a cache. Const methods fill these caches without a lock,
 * so calls on one font must not overlap between threads.
 */
#include "platform/ui/Font.h"

#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"

#include <array>
#include <fstream>
#include <iterator>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
// Kept private to this file, so it never clashes with a shared copy linked elsewhere.
#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#pragma GCC diagnostic pop

namespace platform::ui
{

// Defined here so that the header needs no stb type; the font holds it by pointer.
struct Font::Info
{
    stbtt_fontinfo m_font;
};

namespace
{
const char* FileName(Font::Face face)
{
    return face == Font::Face::BOLD ? "DejaVuSans-Bold.ttf" : "DejaVuSans.ttf";
}

// Returns no bytes for a refused path, a failed open and an empty file alike, so the caller has
// one test for moving on.
std::vector<unsigned char> ReadFile(const std::filesystem::path& path)
{
    if (!NotAFile(path).empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return {};
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
} // namespace

const Font* Font::Get(Face face)
{
    // Indexed by the face's enum value (BOLD 0, REGULAR 1), so another face needs larger arrays.
    static std::array<std::unique_ptr<Font>, 2> s_fonts;
    static std::array<bool, 2> s_tried{};
    size_t i = static_cast<size_t>(face);
    if (!s_tried[i])
    {
        // Set before the attempt, so a failure is remembered too: later calls return nullptr
        // without touching the disk or logging again.
        s_tried[i] = true;
        std::vector<std::filesystem::path> places;
        // The data folder comes first, so its font wins over the system's. Without an engine at
        // the first call, only the system folder is tried, and that result stays.
        if (Engine* engine = Engine::CurrentOrNull(); engine && !engine->GetConfig().m_dataDir.empty())
            places.push_back(engine->GetConfig().m_dataDir / "fonts" / FileName(face));
        places.push_back(std::filesystem::path("/usr/share/fonts/truetype/dejavu") / FileName(face));
        for (const auto& place : places)
        {
            std::vector<unsigned char> data = ReadFile(place);
            if (data.empty())
                continue;
            std::unique_ptr<Font> font(new Font(face, std::move(data)));
            // A file that was read but could not be parsed leaves m_info null, and the loop goes
            // on to the next place.
            if (font->m_info)
            {
                s_fonts[i] = std::move(font);
                break;
            }
        }
        if (!s_fonts[i])
            Log::Line(std::string("UI: font ") + FileName(face) +
                      " not found (install fonts-dejavu-core); text is not drawn");
    }
    return s_fonts[i].get();
}

Font::Font(Face face, std::vector<unsigned char> data) : m_face(face), m_data(std::move(data))
{
    auto info = std::make_unique<Info>();
    // stb keeps a pointer into these bytes instead of copying them, so m_data must stay alive and
    // unchanged as long as m_info is used.
    if (!stbtt_InitFont(&info->m_font, m_data.data(), stbtt_GetFontOffsetForIndex(m_data.data(), 0)))
        return;
    m_info = std::move(info);
    // The factor is 1 / (ascent - descent). With ascent 1900 and descent -500 it is 1/2400, so
    // size 24 scales by 0.01 and gives an ascent of 19 pixels and a descent of -5.
    m_unitsToPixelHeight = stbtt_ScaleForPixelHeight(&m_info->m_font, 1.0f);
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&m_info->m_font, &ascent, &descent, &lineGap);
    m_ascent = float(ascent);
    m_descent = float(descent);
    m_lineGap = float(lineGap);
}

// Defaulted here because unique_ptr can only destroy Info where the type is complete.
Font::~Font() = default;

int Font::GlyphIndex(uint32_t codepoint) const
{
    auto it = m_glyphIndex.find(codepoint);
    if (it != m_glyphIndex.end())
        return it->second;
    int index = stbtt_FindGlyphIndex(&m_info->m_font, int(codepoint));
    // Index 0 means that the face lacks the glyph. The substitute is cached under the original
    // code point, so the fallback is searched once.
    if (index == 0 && codepoint != '?')
        index = stbtt_FindGlyphIndex(&m_info->m_font, '?');
    return m_glyphIndex[codepoint] = index;
}

float Font::Advance(uint32_t codepoint, float size) const
{
    auto it = m_advance.find(codepoint);
    if (it == m_advance.end())
    {
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&m_info->m_font, GlyphIndex(codepoint), &advance, &bearing);
        // Kept unscaled, so one entry serves every text size.
        it = m_advance.emplace(codepoint, float(advance)).first;
    }
    return it->second * Scale(size);
}

float Font::Kerning(uint32_t left, uint32_t right, float size) const
{
    return float(stbtt_GetGlyphKernAdvance(&m_info->m_font, GlyphIndex(left), GlyphIndex(right))) *
           Scale(size);
}

const AtlasGlyph& Font::Glyph(uint32_t codepoint) const
{
    GlyphAtlas& atlas = GlyphAtlas::Shared();
    // The face fills the upper 32 bits, since both faces share the atlas: "A" is 0x41 in bold and
    // 0x100000041 in regular.
    uint64_t key = (uint64_t(m_face) << 32) | codepoint;
    if (const AtlasGlyph* found = atlas.Find(key))
        return *found;
    int width = 0, height = 0, xoff = 0, yoff = 0;
    // Baked at one fixed height whatever the text size. A glyph with no outline, such as a space,
    // yields a null bitmap and sizes of 0, which Add stores as empty.
    unsigned char* bitmap = stbtt_GetGlyphSDF(&m_info->m_font, Scale(GlyphAtlas::BAKE_PIXEL_HEIGHT),
                                              GlyphIndex(codepoint), GlyphAtlas::PADDING, GlyphAtlas::ON_EDGE,
                                              GlyphAtlas::DISTANCE_PER_PIXEL, &width, &height, &xoff, &yoff);
    const AtlasGlyph& glyph = atlas.Add(key, bitmap, width, height, glm::vec2(xoff, yoff));
    // Add has copied the pixels by now, and the returned reference points into the atlas, not the
    // bitmap.
    stbtt_FreeSDF(bitmap, nullptr);
    return glyph;
}

} // namespace platform::ui
