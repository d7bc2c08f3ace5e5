#pragma once

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui
{

// A stretch of text in one style.
struct TextRun
{
    std::string m_text; // UTF-8
    bool m_bold = false;
    bool m_italic = false;
    bool m_hasColour = false; // false: the label's own colour
    glm::vec4 m_colour{1.0f};

    bool operator==(const TextRun&) const = default;
};

// Splits text with the tags <b>, <i> and <color=#RRGGBB> (or #RRGGBBAA, or a colour name), each
// closed by </b>, </i>, </color>, into runs. Tags nest; a tag that is not one of these, or a closing
// tag with nothing open to close, stays in the text as written.
std::vector<TextRun> ParseRichText(std::string_view text);

} // namespace platform::ui
