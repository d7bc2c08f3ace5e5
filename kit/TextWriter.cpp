/*
 * Types a message as a sequence that appends to the label and then waits. SetText stops the typing
 * under way, empties the label and starts TypeText, which splits the stored message into
 * characters and works through them; FinishMessage stops it and writes the stored message whole.
 * The label is looked up again at each use, so typing goes on even without one.
 */
#include "kit/TextWriter.h"

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/data/Registration.h"
#include "platform/ui/Text.h"
#include "sdk/Orbalt.h"

namespace ZendriGameplay
{

void TextWriter::OnCreate()
{
    if (!m_textComp)
        m_textComp = GetObject().GetComponent<platform::ui::Text>();
}

void TextWriter::SetText(const std::string& text, Callback callback)
{
    StopSequence(m_typing);
    m_typing = {};
    if (platform::ui::Text* label = m_textComp.Get())
        label->SetText("");
    m_message = text;
    const unsigned generation = ++m_generation;
    const platform::SequenceId typing = StartSequence(TypeText(std::move(callback)));
    // An empty message can reach its callback while StartSequence is still running, and that
    // callback may call SetText again. The outer call then holds, say, 1 while m_generation is 2,
    // and must leave the nested typing's id in m_typing.
    if (generation == m_generation)
        m_typing = typing;
}

// Works from m_message, which ClearMessage leaves alone, so the full text shows even after the
// label was emptied. The callback is held by TypeText; nothing here calls it.
void TextWriter::FinishMessage()
{
    StopSequence(m_typing);
    m_typing = {};
    if (platform::ui::Text* label = m_textComp.Get())
        label->SetText(m_message);
}

void TextWriter::ClearMessage()
{
    if (platform::ui::Text* label = m_textComp.Get())
        label->SetText("");
}

platform::Sequence TextWriter::TypeText(Callback callback)
{
    // A copy: SetText may replace the message while this typing is being stopped.
    const std::vector<std::string> chars = Characters(m_message);
    const size_t n = chars.size();
    for (size_t i = 0;; ++i)
    {
        // Reached after the last wait, so the callback comes one m_letterPause after the last
        // character; an empty message gets here with no wait at all.
        if (i >= n)
        {
            // Last thing this typing does: the callback may start the next message on this writer.
            if (callback)
                callback();
            co_return;
        }
        Append(chars[i]);
        // A tag is written whole only where the label reads tags; elsewhere it is just text.
        const platform::ui::Text* label = m_textComp.Get();
        if (label && label->RichText() && chars[i] == "<" && i + 2 < n && chars[i + 2] == ">")
        {
            const std::string& name = chars[i + 1];
            // Two letters inside a tag make nine characters: from i = 0 the closing tag is found
            // at j = 5, and characters 1 to 8 join the bracket already written, with no wait
            // between. If no closing tag is found, the opening one is typed character by
            // character.
            for (size_t j = i + 2; j + 3 < n; ++j)
            {
                if (chars[j] == "<" && chars[j + 1] == "/" && chars[j + 2] == name)
                {
                    std::string rest;
                    for (size_t k = i + 1; k <= j + 3; ++k)
                        rest += chars[k];
                    Append(rest);
                    i = j + 3;
                    break;
                }
            }
        }
        // Flips on each step and is not reset by SetText: a new writer's first step is silent and
        // its second sounds.
        if (m_sound)
        {
            if (auto* audio = ZendriCore::Orbalt::Instance().Audio())
                if (auto sounds = audio->AudioSoundList())
                    audio->PlaySFX(sounds->Talk);
            m_sound = false;
        }
        else
            m_sound = true;
        co_await platform::WaitSeconds{m_letterPause};
    }
}

std::vector<std::string> TextWriter::Characters(const std::string& text)
{
    std::vector<std::string> chars;
    for (size_t i = 0; i < text.size();)
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        // The top bits of the lead byte give the length: 0xC3 >> 5 is 6, so two bytes. A stray
        // continuation byte matches no case and stands alone.
        size_t length = lead < 0x80           ? 1
                        : (lead >> 5) == 0x6  ? 2
                        : (lead >> 4) == 0xE  ? 3
                        : (lead >> 3) == 0x1E ? 4
                                              : 1;
        // A broken sequence goes byte by byte rather than swallowing what follows.
        for (size_t k = 1; k < length; ++k)
            if (i + k >= text.size() || (static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            {
                length = 1;
                break;
            }
        chars.push_back(text.substr(i, length));
        i += length;
    }
    return chars;
}

void TextWriter::Append(const std::string& text)
{
    if (platform::ui::Text* label = m_textComp.Get())
        label->SetText(label->GetText() + text);
}

void TextWriter::Register(platform::TypeRegistry& registry)
{
    registry.Component<TextWriter>("ZendriGameplay.TextWriter")
        .Field("m_letterPause", &TextWriter::m_letterPause)
        .Field("m_textComp", &TextWriter::m_textComp)
        .Operation("FinishMessage", &TextWriter::FinishMessage)
        .Operation("ClearMessage", &TextWriter::ClearMessage);
}

} // namespace ZendriGameplay
