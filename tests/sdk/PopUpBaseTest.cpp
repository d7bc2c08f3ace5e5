#include "sdk/PopUpBase.h"
#include "TestEngine.h"
#include "sdk/SdkStartup.h"

#include <fstream>
#include <gtest/gtest.h>

namespace
{
struct PopUps : ::testing::Test
{
    TempDir m_data;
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
    platform::Ref<platform::Object> object(&popUp->GetObject());
    popUp->Close();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(object->IsDestroyRequested());
    m_engine->Frames(1);
    EXPECT_FALSE(object);
    EXPECT_EQ(closed, 1);
}

TEST_F(PopUps, AMissingTemplateOrCanvasShowsNothing)
{
    EXPECT_EQ(ZendriCore::PopUpBase::ShowPopup<ZendriCore::PopUpBase>("PopUps/Missing"), nullptr);
    (*m_engine)->DestroyImmediate(m_canvas);
    EXPECT_EQ(ZendriCore::PopUpBase::ShowPopup<ZendriCore::PopUpBase>("PopUps/Plain"), nullptr);
}
