#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/Sequence.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::ui
{
class Text;
}

namespace ZendriGameplay
{

// Types a message into a label one character at a time, with a blip on every second step, and calls
// back once the whole message shows. A one-letter rich-text tag and what it encloses are written in
// one step, so a half-written tag never shows.
class TextWriter : public platform::Component
{
public:
    using Callback = std::function<void()>;

    // Replaces whatever this writer is typing; the replaced message's callback is never called.
    void SetText(const std::string& text, Callback callback = {});
    void FinishMessage();
    // Empties the label; typing, if any, carries on.
    void ClearMessage();

    static void Register(platform::TypeRegistry& registry);

    float m_letterPause = 0.015f;
    platform::Ref<platform::ui::Text> m_textComp;

protected:
    void OnCreate() override;

private:
    platform::Sequence TypeText(Callback callback);
    // The message split into whole characters (UTF-8 sequences), so a step never splits one.
    static std::vector<std::string> Characters(const std::string& text);
    void Append(const std::string& text);

    std::string m_message;
    bool m_sound = false;
    platform::SequenceId m_typing;
    // Counts SetText calls, so one made from a callback inside another keeps its own typing.
    unsigned m_generation = 0;
};

} // namespace ZendriGameplay
