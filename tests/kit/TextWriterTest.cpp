#include "kit/TextWriter.h"
#include "KitAudio.h"
#include "TestEngine.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::Object;
using platform::ui::Text;
using ZendriGameplay::TextWriter;

namespace
{

struct TextWriterTest : ::testing::Test
{
    TestEngine m_engine;

    // A writer on the label's own object, its creation step run.
    TextWriter* Writer()
    {
        Object* o = m_engine->CreateObject("Writer");
        m_label = o->AddComponent<Text>();
        TextWriter* writer = o->AddComponent<TextWriter>();
        m_engine.Frames(1);
        return writer;
    }
    // The label after SetText and after every frame, until it stops changing for a few frames.
    std::vector<std::string> Typed(TextWriter* writer, const std::string& message, int* calls = nullptr)
    {
        std::vector<std::string> seen;
        writer->SetText(message,
                        [calls]
                        {
                            if (calls)
                                ++*calls;
                        });
        seen.push_back(m_label->GetText());
        for (int quiet = 0; quiet < 5;)
        {
            m_engine.Frames(1);
            if (m_label->GetText() == seen.back())
                ++quiet;
            else
            {
                seen.push_back(m_label->GetText());
                quiet = 0;
            }
        }
        return seen;
    }
    static std::vector<std::string> Prefixes(const std::string& text)
    {
        std::vector<std::string> all;
        for (size_t i = 1; i <= text.size(); ++i)
            all.push_back(text.substr(0, i));
        return all;
    }

    Text* m_label = nullptr;
};

TEST_F(TextWriterTest, EachCharacterIsOnePauseAndTheCallbackComesOnePauseAfterTheLast)
{
    TextWriter* writer = Writer();
    // Between two and three frames of 1/60 s.
    writer->m_letterPause = 0.04f;
    int calls = 0;
    writer->SetText("ab", [&] { ++calls; });
    EXPECT_EQ(m_label->GetText(), "a");
    m_engine.Frames(2);
    EXPECT_EQ(m_label->GetText(), "a");
    m_engine.Frames(1);
    EXPECT_EQ(m_label->GetText(), "ab");
    m_engine.Frames(2);
    EXPECT_EQ(calls, 0);
    m_engine.Frames(1);
    EXPECT_EQ(calls, 1);
    m_engine.Frames(10);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_label->GetText(), "ab");

    // The default pause is shorter than a frame: ten characters call back after ten frames.
    writer->m_letterPause = 0.015f;
    calls = 0;
    writer->SetText("0123456789", [&] { ++calls; });
    m_engine.Frames(9);
    EXPECT_EQ(m_label->GetText(), "0123456789");
    EXPECT_EQ(calls, 0);
    m_engine.Frames(1);
    EXPECT_EQ(calls, 1);
}

TEST_F(TextWriterTest, OneLetterTagsAreWrittenWholeOthersCharacterByCharacter)
{
    TextWriter* writer = Writer();
    struct Case
    {
        std::string m_message;
        std::vector<std::string> m_steps;
    };
    const Case cases[] = {
        {"a<b>bold</b>c", {"a", "a<b>bold</b>", "a<b>bold</b>c"}},
        {"<i>x</i>", {"<i>x</i>"}},
        // The closing tag must be the same letter.
        {"<b>x</i>", Prefixes("<b>x</i>")},
        {"<b>open", Prefixes("<b>open")},
        {"<color=red>x</color>", Prefixes("<color=red>x</color>")},
        // A character is never split, inside a tag or not.
        {"h\xC3\xA9!", {"h", "h\xC3\xA9", "h\xC3\xA9!"}},
        {"<b>\xC3\xA9</b>.", {"<b>\xC3\xA9</b>", "<b>\xC3\xA9</b>."}},
    };
    for (const Case& c : cases)
    {
        int calls = 0;
        EXPECT_EQ(Typed(writer, c.m_message, &calls), c.m_steps) << c.m_message;
        EXPECT_EQ(calls, 1) << c.m_message;
    }
    // A label that shows tags as text gets them character by character.
    m_label->SetRichText(false);
    EXPECT_EQ(Typed(writer, "<b>x</b>"), Prefixes("<b>x</b>"));
}

TEST_F(TextWriterTest, EmptyMessageCallsBackInSetText)
{
    TextWriter* writer = Writer();
    m_label->SetText("old");
    int calls = 0;
    writer->SetText("", [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m_label->GetText(), "");
    m_engine.Frames(5);
    EXPECT_EQ(calls, 1);
}

TEST_F(TextWriterTest, FinishReplaceAndClearStopOrKeepTheTyping)
{
    TextWriter* writer = Writer();
    int first = 0;
    writer->SetText("hello", [&] { ++first; });
    m_engine.Frames(1);
    EXPECT_EQ(m_label->GetText(), "he");
    writer->FinishMessage();
    EXPECT_EQ(m_label->GetText(), "hello");
    m_engine.Frames(20);
    EXPECT_EQ(m_label->GetText(), "hello");
    EXPECT_EQ(first, 0);

    // A new message replaces the one being typed, whose callback never comes.
    int second = 0, third = 0;
    writer->SetText("abcd", [&] { ++second; });
    m_engine.Frames(1);
    writer->SetText("xyz", [&] { ++third; });
    EXPECT_EQ(m_label->GetText(), "x");
    m_engine.Frames(20);
    EXPECT_EQ(m_label->GetText(), "xyz");
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 1);

    // Clearing empties the label and typing goes on from where it was.
    writer->SetText("abcd", [&] { ++second; });
    m_engine.Frames(1);
    writer->ClearMessage();
    EXPECT_EQ(m_label->GetText(), "");
    m_engine.Frames(20);
    EXPECT_EQ(m_label->GetText(), "cd");
    EXPECT_EQ(second, 1);
}

TEST_F(TextWriterTest, ACallbackMayStartTheNextMessage)
{
    TextWriter* writer = Writer();
    int done = 0;
    std::vector<std::string> messages;
    writer->SetText("ab",
                    [&]
                    {
                        messages.push_back(m_label->GetText());
                        writer->SetText("", [&] { writer->SetText("cd", [&] { ++done; }); });
                    });
    m_engine.Frames(2);
    EXPECT_EQ(messages, std::vector<std::string>{"ab"});
    EXPECT_EQ(m_label->GetText(), "c");
    // The chained typing is the writer's own: finishing it stops it.
    writer->FinishMessage();
    m_engine.Frames(5);
    EXPECT_EQ(m_label->GetText(), "cd");
    EXPECT_EQ(done, 0);
}

TEST_F(TextWriterTest, BlipSoundsOnEverySecondStepAcrossMessages)
{
    KitAudio audio(m_engine);
    ASSERT_NE(audio.m_sounds->Talk.audioClip, nullptr);
    TextWriter* writer = Writer();
    std::vector<int> plays;
    auto step = [&] { plays.push_back(audio.NewPlays(audio.m_sounds->Talk.audioClip)); };
    writer->SetText("abc");
    step();
    for (int i = 0; i < 3; ++i)
    {
        m_engine.Frames(1);
        step();
    }
    // The toggle carries over: the new message's first step is the fourth in all.
    writer->SetText("<b>de</b>f");
    step();
    m_engine.Frames(1);
    step();
    EXPECT_EQ(plays, (std::vector<int>{0, 1, 0, 0, 1, 0}));
}

TEST_F(TextWriterTest, AWriterWithoutItsOwnLabelWritesToTheOneItWasGiven)
{
    Object* label = m_engine->CreateObject("Label");
    Text* text = label->AddComponent<Text>();
    Object* o = m_engine->CreateObject("Writer");
    TextWriter* writer = o->AddComponent<TextWriter>();
    writer->m_textComp = text;
    m_engine.Frames(1);
    writer->SetText("hi");
    m_engine.Frames(3);
    EXPECT_EQ(text->GetText(), "hi");

    // Without any label the typing still runs to its callback.
    TextWriter* mute = m_engine->CreateObject("Mute")->AddComponent<TextWriter>();
    m_engine.Frames(1);
    int calls = 0;
    mute->SetText("abc", [&] { ++calls; });
    m_engine.Frames(5);
    EXPECT_EQ(calls, 1);
}

} // namespace
