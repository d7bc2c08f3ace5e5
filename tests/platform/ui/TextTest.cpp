/*
 * Checks the two stages that text passes through: markup is split into runs of one style each, and
 * runs are then placed as glyphs inside a rectangle. The parser tests compare whole lists of runs
 * and need no engine. The layout tests use real fonts, so they check edges, limits and proportions
 * rather than exact glyph positions.
 */
#include "PlatformTestEngine.h"
#include "platform/ui/RichText.h"
#include "platform/ui/TextLayout.h"

#include <gtest/gtest.h>

using platform::ui::LayOutText;
using platform::ui::ParseRichText;
using platform::ui::Rect;
using platform::ui::TextRun;
using platform::ui::TextSettings;

namespace
{
TextRun Plain(std::string text, bool bold = false, bool italic = false)
{
    TextRun r;
    r.m_text = std::move(text);
    r.m_bold = bold;
    r.m_italic = italic;
    return r;
}
TextRun Coloured(std::string text, glm::vec4 colour, bool bold = false)
{
    TextRun r = Plain(std::move(text), bold);
    // The flag makes the run differ from an uncoloured one, even where the colour values happen to
    // agree.
    r.m_hasColour = true;
    r.m_colour = colour;
    return r;
}
} // namespace

TEST(UiRichText, TagsSplitTextIntoStyledRunsAndAnythingElseStaysText)
{
    struct Case
    {
        const char* m_text;
        std::vector<TextRun> m_runs;
    };
    const glm::vec4 red(1, 0, 0, 1), blue(0, 0, 1, 1);
    // Colours nest, so the text after the inner closing tag is red again. An unclosed tag styles
    // the rest, neighbours of equal style merge into "ab", and an empty pair gives no run. The
    // alpha digits 80 are hexadecimal, hence 128 / 255.
    const Case cases[] = {
        {"plain", {Plain("plain")}},
        {"a <b>bold</b> c", {Plain("a "), Plain("bold", true), Plain(" c")}},
        {"<b><i>both</i></b>", {Plain("both", true, true)}},
        {"<i>x</i>", {Plain("x", false, true)}},
        {"<color=#FF0000>red</color>!", {Coloured("red", red), Plain("!")}},
        {"<color=#0000FF80>half</color>", {Coloured("half", {0, 0, 1, 128.0f / 255.0f})}},
        {"<color=red>r<color=#0000FF>b</color>r</color>",
         {Coloured("r", red), Coloured("b", blue), Coloured("r", red)}},
        {"<b><color=blue>$</color>10</b>", {Coloured("$", blue, true), Plain("10", true)}},
        {"<b>open", {Plain("open", true)}},
        {"<b>a</b><b>b</b>", {Plain("ab", true)}},
        {"<size=3>x", {Plain("<size=3>x")}},
        {"a</b>", {Plain("a</b>")}},
        {"<color=nonsense>x</color>", {Plain("<color=nonsense>x</color>")}},
        {"1 < 2 > 0", {Plain("1 < 2 > 0")}},
        {"<b></b>", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseRichText(c.m_text), c.m_runs) << c.m_text;
}

TEST(UiTextLayout, WrapsAlignsAndFitsTextInItsRectangle)
{
    PlatformTestEngine engine; // the fonts are found through the engine's data folder or the system's
    const Rect rect{{0, 0}, {300, 400}};
    TextSettings s;
    s.m_fontSize = 60;
    s.m_alignment = TextSettings::Alignment::UPPER_LEFT;
    auto layout = LayOutText({Plain("COLLECT MORE ITEMS")}, s, rect);
    // This stops the test before front() is called on an empty list, which would be undefined.
    ASSERT_FALSE(layout.m_glyphs.empty()) << "the DejaVu fonts of fonts-dejavu-core are needed";
    ASSERT_GE(layout.m_lineWidths.size(), 2u);
    for (float w : layout.m_lineWidths)
        EXPECT_LE(w, 300.0f);
    EXPECT_FLOAT_EQ(layout.m_glyphs.front().m_pen.x, 0.0f);
    EXPECT_LT(layout.m_glyphs.front().m_pen.y, 400.0f);
    // The y axis points up, so the first baseline of a top-aligned text lies less than one font
    // size below 400, between 340 and 400.
    EXPECT_GT(layout.m_glyphs.front().m_pen.y, 400.0f - 60.0f);

    s.m_wrap = false;
    EXPECT_EQ(LayOutText({Plain("COLLECT MORE ITEMS")}, s, rect).m_lineWidths.size(), 1u);
    // Switching wrapping off stops only the automatic breaks; a newline in the text still starts a
    // line.
    EXPECT_EQ(LayOutText({Plain("TWO\nLINES")}, s, rect).m_lineWidths.size(), 2u);

    // Right alignment puts the end of each line on the right edge; centring splits the room.
    s.m_alignment = TextSettings::Alignment::LOWER_RIGHT;
    auto right = LayOutText({Plain("GO")}, s, rect);
    EXPECT_NEAR(right.m_bounds.m_max.x, 300.0f, 0.01f);
    EXPECT_NEAR(right.m_bounds.m_min.y, 0.0f, 0.01f);
    s.m_alignment = TextSettings::Alignment::MIDDLE_CENTER;
    auto centred = LayOutText({Plain("GO")}, s, rect);
    EXPECT_NEAR(centred.m_bounds.Center().x, 150.0f, 0.01f);
    EXPECT_NEAR(centred.m_bounds.Center().y, 200.0f, 0.01f);

    // Best fit shrinks a text that does not fit until it does.
    s.m_bestFit = true;
    s.m_minFontSize = 8;
    s.m_fontSize = 200;
    // Wrapping is still off from above, so the whole sentence has to fit into 300 units as a
    // single line. The size may fall from 200 but not below the minimum of 8.
    auto fitted = LayOutText({Plain("TIME IS RUNNING OUT")}, s, rect);
    EXPECT_LT(fitted.m_fontSize, 200.0f);
    EXPECT_GE(fitted.m_fontSize, 8.0f);
    EXPECT_LE(fitted.m_bounds.Size().y, 400.0f);
    for (float w : fitted.m_lineWidths)
        EXPECT_LE(w, 300.0f);
}

TEST(UiTextLayout, BoldRunsAreLaidOutHeavierThanPlainOnesOnEitherFace)
{
    PlatformTestEngine engine;
    // The rectangle is wide enough to keep the text on one line, so the first line width measures
    // all of it.
    const Rect rect{{0, 0}, {2000, 200}};
    for (auto face : {platform::ui::Font::Face::REGULAR, platform::ui::Font::Face::BOLD})
    {
        TextSettings s;
        s.m_face = face;
        s.m_fontSize = 50;
        auto plain = LayOutText({Plain("Hello shoppers")}, s, rect);
        auto bold = LayOutText({Plain("Hello shoppers", true)}, s, rect);
        ASSERT_EQ(plain.m_glyphs.size(), bold.m_glyphs.size());
        // The margin of 3 percent keeps a mere rounding difference from passing as bold.
        EXPECT_GT(bold.m_lineWidths[0], plain.m_lineWidths[0] * 1.03f) << int(face);
        EXPECT_EQ(bold.m_glyphs[0].m_font->GetFace(), platform::ui::Font::Face::BOLD);
        // A bold run in the regular face switches to the bold face and needs no more. If the
        // settings already use the bold face there is no heavier one to switch to, so the glyphs
        // are emboldened instead.
        EXPECT_EQ(bold.m_glyphs[0].m_embolden, face == platform::ui::Font::Face::BOLD);
    }
}
