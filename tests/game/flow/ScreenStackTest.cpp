/*
 * Drives the screen manager over a temporary data folder of tiny screen templates and checks which
 * screen is current, how many are stacked and which are active or destroyed. SetUp writes the
 * templates, starts the engine on that folder, puts the manager on a canvas and names that canvas
 * as the root for new screens. The tests reach the manager through Stack() and run a frame before
 * they expect a screen that left the stack to be gone.
 */
#include "TestEngine.h"
#include "game/flow/ScreenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
class ScreenStack : public ::testing::Test
{
protected:
    // Declared before the engine, so it is destroyed after it and the folder object outlives its
    // user.
    TempDir m_data;
    std::unique_ptr<TestEngine> m_engine;
    platform::Object* m_canvas = nullptr;

    void SetUp() override
    {
        std::filesystem::create_directories(m_data.m_path / "templates" / "Screens");
        for (const char* name : {"A", "B", "C", "D"})
            std::ofstream(m_data.m_path / "templates" / "Screens" / (std::string(name) + ".json"))
                << R"({"name": ")" << name << R"(", "components": [{"type": "UI.Screen"}]})";
        // Has no UI.Screen component, which is what makes pushing it a misuse in the last test.
        std::ofstream(m_data.m_path / "templates" / "Screens" / "NotAScreen.json")
            << R"({"name": "NotAScreen"})";
        m_engine = std::make_unique<TestEngine>(m_data.m_path);
        m_canvas = (*m_engine)->CreateObject("Canvas");
        m_canvas->AddComponent<platform::ui::Canvas>();
        m_canvas->AddComponent<platform::ui::CanvasScaler>();
        m_canvas->AddComponent<UI::ScreenManager>();
        (*m_engine)->CreateObject("Sibling", &m_canvas->GetTransform());
        // Sibling is already a child of the canvas here, so the screens share the drawing order
        // with an object that is not a screen.
        Stack().SetRootCanvas(m_canvas->GetComponent<platform::ui::Canvas>());
    }
    UI::ScreenManager& Stack() { return *UI::ScreenManager::Instance(); }
};
} // namespace

TEST_F(ScreenStack, PushOnAnEmptyStackMakesTheOnlyActiveCurrentScreen)
{
    EXPECT_EQ(Stack().GetCurrentScreen(), nullptr);
    UI::Screen* a = Stack().PushScreen("A", false);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(Stack().GetScreenStackCount(), 1);
    EXPECT_EQ(Stack().GetCurrentScreen(), a);
    EXPECT_TRUE(a->GetObject().IsActiveInHierarchy());
    EXPECT_EQ(a->GetTransform().Parent(), &m_canvas->GetTransform());
    // The fixture sets no resolution, so this is the value that stands without any setup.
    EXPECT_EQ(Stack().GetCanvasRefResolution(), glm::vec2(1080.0f, 1920.0f));
}

TEST_F(ScreenStack, ReplaceBehindTakesTheOldPlaceInDrawingOrderAndTheOldScreenGoesAtTheEndOfTheFrame)
{
    UI::Screen* a = Stack().PushScreen("A", false);
    const int placeOfA = a->GetTransform().SiblingIndex();
    // The Ref turns false once the screen is destroyed, which a raw pointer could not show. Right
    // after the replace it still holds, as the old screen is then only inactive.
    platform::Ref<UI::Screen> oldScreen = a;
    UI::Screen* b = Stack().ReplaceScreen("B", true);
    EXPECT_EQ(b->GetTransform().SiblingIndex(), placeOfA);
    ASSERT_TRUE(oldScreen);
    EXPECT_FALSE(oldScreen->GetObject().IsActiveInHierarchy());
    m_engine->Frames(1);
    EXPECT_FALSE(oldScreen);
    EXPECT_EQ(Stack().GetScreenStackCount(), 1);
    EXPECT_EQ(Stack().GetCurrentScreen(), b);
}

TEST_F(ScreenStack, ReplaceAllAndPopDestroyWhatLeavesTheStack)
{
    std::vector<platform::Ref<UI::Screen>> stacked;
    for (const char* name : {"A", "B", "C"})
        stacked.emplace_back(Stack().PushScreen(name, false));
    EXPECT_FALSE(stacked[0]->GetObject().IsActiveInHierarchy()); // covered by a push
    UI::Screen* d = Stack().ReplaceAllScreens("D");
    m_engine->Frames(1);
    for (const auto& gone : stacked)
        EXPECT_FALSE(gone);
    EXPECT_EQ(Stack().GetScreenStackCount(), 1);
    EXPECT_EQ(Stack().GetCurrentScreen(), d);

    platform::Ref<UI::Screen> top = Stack().PushScreen("A", false);
    // Back pops the top screen, so D, which the push had covered, becomes current again.
    top->OnBackPressed();
    m_engine->Frames(1);
    EXPECT_FALSE(top);
    EXPECT_EQ(Stack().GetCurrentScreen(), d);
}

// What a release build used to leave to an assert: each misuse is logged and the stack stays sound.
TEST_F(ScreenStack, MisusesKeepTheStackSound)
{
    UI::Screen* a = Stack().ReplaceScreen("A", false);
    ASSERT_NE(a, nullptr) << "replacing on an empty stack pushes";
    EXPECT_EQ(Stack().GetScreenStackCount(), 1);

    Stack().PopScreen();
    EXPECT_EQ(Stack().GetCurrentScreen(), a) << "the last screen is not popped";
    EXPECT_TRUE(a->GetObject().IsActiveInHierarchy());

    EXPECT_EQ(Stack().PushScreen("NotAScreen", false), nullptr);
    EXPECT_EQ(Stack().ReplaceScreen("NotAScreen", false), nullptr);
    EXPECT_EQ(Stack().GetCurrentScreen(), a);
    EXPECT_EQ(Stack().GetScreenStackCount(), 1);
    // Looked up without running a frame: the copy must be out of reach as soon as the failed calls
    // return.
    EXPECT_EQ((*m_engine)->FindObject("NotAScreen"), nullptr) << "the stray copy is not left behind";
}
