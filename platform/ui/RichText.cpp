/*
 * Scans the text once, gathering plain characters and cutting a run whenever a recognised tag
 * changes the style. Bold and italic are counters and colours are a stack; together they describe
 * the style of the characters being gathered. Each style change must therefore be preceded by a
 * flush, or text already read would take on the new style. Tags still open at the end simply apply
 * up to the last character.
 */
#include "platform/ui/RichText.h"

#include "platform/data/FieldCodec.h"

#include <optional>

namespace platform::ui
{

namespace
{
// An empty result makes the caller keep the whole tag as visible text. Names match in lower case
// only, as no case folding is done.
std::optional<glm::vec4> ParseColour(std::string_view value)
{
    // The length check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    struct Named
    {
        const char* m_name;
        glm::vec4 m_colour;
    };
    static const Named NAMES[] = {
        {"white", {1, 1, 1, 1}},      {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
        {"green", {0, 0.5f, 0, 1}},   {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
        {"orange", {1, 0.65f, 0, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
    };
    for (const Named& n : NAMES)
        if (value == n.m_name)
            return n.m_colour;
    glm::vec4 colour;
    if (!value.empty() && value.front() == '#' && detail::ParseHexColour(std::string(value), colour))
        return colour;
    return std::nullopt;
}
} // namespace

std::vector<TextRun> ParseRichText(std::string_view text)
{
    std::vector<TextRun> runs;
    int bold = 0, italic = 0;
    std::vector<glm::vec4> colours;
    std::string current;

    auto flush = [&]
    {
        if (current.empty())
            return;
        TextRun run;
        run.m_text = std::move(current);
        run.m_bold = bold > 0;
        run.m_italic = italic > 0;
        run.m_hasColour = !colours.empty();
        // Without an open colour m_colour keeps its default, so the comparison below can still
        // join two uncoloured neighbours.
        if (run.m_hasColour)
            run.m_colour = colours.back();
        // Neighbours in one style join, so tags that change nothing leave one run.
        if (!runs.empty() && runs.back().m_bold == run.m_bold && runs.back().m_italic == run.m_italic &&
            runs.back().m_hasColour == run.m_hasColour && runs.back().m_colour == run.m_colour)
            runs.back().m_text += run.m_text;
        else
            runs.push_back(std::move(run));
        // The string was moved from, which leaves its content unspecified, so it has to be emptied
        // before more text is added.
        current.clear();
    };

    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] == '<')
        {
            size_t end = text.find('>', i + 1);
            if (end != std::string_view::npos)
            {
                std::string_view tag = text.substr(i + 1, end - i - 1);
                bool known = true;
                if (tag == "b" || tag == "i")
                {
                    flush();
                    // Counting lets equal tags nest: in <b><b>x</b>y</b> the first closing tag
                    // lowers the count from 2 to 1 and y stays bold. Separate counters also let
                    // bold and italic overlap without being closed in reverse order.
                    ++(tag == "b" ? bold : italic);
                }
                else if ((tag == "/b" && bold > 0) || (tag == "/i" && italic > 0))
                {
                    flush();
                    --(tag == "/b" ? bold : italic);
                }
                else if (tag == "/color" && !colours.empty())
                {
                    flush();
                    colours.pop_back();
                }
                else if (tag.substr(0, 6) == "color=")
                {
                    std::optional<glm::vec4> colour = ParseColour(tag.substr(6));
                    known = colour.has_value();
                    if (known)
                    {
                        flush();
                        colours.push_back(*colour);
                    }
                }
                else
                    known = false;
                if (known)
                {
                    i = end + 1;
                    continue;
                }
            }
        }
        // Only the '<' of an unknown tag is taken as text, and scanning resumes right after it. In
        // "<x<b>" the first try reads "x<b" and fails, yet the <b> inside is still found.
        current += text[i];
        ++i;
    }
    flush();
    return runs;
}

} // namespace platform::ui
