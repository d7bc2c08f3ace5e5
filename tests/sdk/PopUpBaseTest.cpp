/*
 * Checks that a pop-up is built from a template under the SDK's canvas, closes with one callback,
 * and is not shown when something it needs is absent. The fixture writes a plain template to a
 * temporary data directory and starts the SDK on a canvas, and its tests call ShowPopup directly.
 * The PopUpInfo tests build their own engine and go through Zendri::ShowPopUpInfo instead.
 * Wherever the SDK is started, its object stays inactive until the canvas is set, so that start-up
 * sees the finished field.
 */
#include "sdk/PopUpBase.h"
#include "TestEngine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "sdk/PopUpInfo.h"
#include "sdk/SdkStartup.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
struct PopUps : ::testing::Test
{
    TempDir m_data;
    // Made in SetUp rather than here, because the template has to be on disk under the data path
    // first.
    std::unique_ptr<TestEngine> m_engine;
    platform::Object* m_canvas = nullptr;

    void SetUp() override
    {
        std::filesystem::create_directories(m_data.m_path / "templates/PopUps");
        std::ofstream(m_data.m_path / "templates/PopUps/Plain.json")
            << R"({"name": "Plain", "components": [{"type": "ZendriCore.PopUpBase"}]})";
        m_engine = std::make_unique<TestEngine>(m_data.m_path);
        TestEngine& e = *m_engine;
        m_canvas = e->CreateObject("Canvas");
        // Takes sibling index 0, so a pop-up added on top must get index 1; on an empty canvas,
        // first and last would look the same.
        e->CreateObject("Other", &m_canvas->GetTransform());
        platform::Object* sdk = e->CreateObject("Sdk");
        sdk->SetActive(false);
        sdk->AddComponent<ZendriCore::SdkStartup>()->m_canvas = m_canvas;
        sdk->SetActive(true);
    }
};
} // namespace

TEST_F(PopUps, ShowsOnTopOfTheCanvasAndClosesWithoutAnOutroAtOnce)
{
    int closed = 0;
    auto* popUp = ZendriCore::PopUpBase::ShowPopup<ZendriCore::PopUpBase>("PopUps/Plain", [&] { ++closed; });
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->GetTransform().Parent(), &m_canvas->GetTransform());
    EXPECT_EQ(popUp->GetTransform().SiblingIndex(), 1);
    // The reference turns false once the object is gone, so it can still be tested after the frame
    // in which popUp itself becomes dangling.
    platform::Ref<platform::Object> object(&popUp->GetObject());
    popUp->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(object->IsDestroyRequested());
    // Close only requests the destruction; the object goes during this frame, and that must not
    // call back a second time.
    m_engine->Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(closed, 1);
}

TEST_F(PopUps, AMissingTemplateOrCanvasShowsNothing)
{
    EXPECT_EQ(ZendriCore::PopUpBase::ShowPopup<ZendriCore::PopUpBase>("PopUps/Missing"), nullptr);
    (*m_engine)->DestroyImmediate(m_canvas);
    // The template exists here, so the null result comes from the destroyed canvas alone.
    EXPECT_EQ(ZendriCore::PopUpBase::ShowPopup<ZendriCore::PopUpBase>("PopUps/Plain"), nullptr);
}

// The SDK's information pop-up from its own template: the override replaces the body, the close
// button closes it through its outro, and the callback runs once at the end.
TEST(PopUpInfo, ShowsItsTemplateWithTheBodyGivenAndCallsBackOnceWhenClosed)
{
    struct Case
    {
        const char* m_override;
        const char* m_body;
    };
    // An empty override keeps the body written in the template, which is the text expected in the
    // second case.
    for (Case c : {Case{"Come back tomorrow!", "Come back tomorrow!"}, Case{"", "Thanks for playing!"}})
    {
        TestEngine e;
        platform::Object* canvas = e->CreateObject("Canvas");
        platform::Object* sdk = e->CreateObject("Sdk");
        sdk->SetActive(false);
        sdk->AddComponent<ZendriCore::SdkStartup>()->m_canvas = canvas;
        sdk->SetActive(true);
        int closed = 0;
        ZendriCore::Zendri::ShowPopUpInfo([&] { ++closed; }, c.m_override);
        auto* popUp = canvas->GetComponentInChildren<ZendriCore::PopUpInfo>();
        ASSERT_NE(popUp, nullptr);
        EXPECT_EQ(popUp->m_title.Get()->GetText(), "INFO");
        EXPECT_EQ(popUp->Body(), c.m_body);
        platform::Ref<platform::Object> object(&popUp->GetObject());
        platform::Object* close = e->FindObject("Close");
        ASSERT_NE(close, nullptr);
        close->GetComponent<platform::ui::Button>()->Click();
        // The outro needs some frames, so this waits until the object is gone, for at most 120 of
        // them.
        EXPECT_TRUE(e.RunUntil([&] { return !object; }, 120));
        // Two more frames give a repeated callback the chance to show up in the count.
        e.Frames(2);
        EXPECT_EQ(closed, 1);
    }
}

TEST(PopUpInfo, ShowsNothingWithoutTheUIService)
{
    TestEngine e;
    platform::Object* canvas = e->CreateObject("Canvas");
    // Core exists after this call, but its UI service stays null, which is the state under test.
    ZendriCore::Orbalt::Instance().InitialiseCoreOrbalt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
    int closed = 0;
    ZendriCore::Zendri::ShowPopUpInfo([&] { ++closed; }, "body");
    e.Frames(2);
    EXPECT_EQ(canvas->GetComponentInChildren<ZendriCore::PopUpInfo>(), nullptr);
    EXPECT_EQ(e->FindObject("PopUpInfo"), nullptr);
    // A pop-up that was not shown also never reports that it was closed.
    EXPECT_EQ(closed, 0);
}
