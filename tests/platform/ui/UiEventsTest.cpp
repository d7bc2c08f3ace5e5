/*
 * Drives buttons, a slider and a drop-down with scripted pointer input and checks what they
 * report. The fixture writes a JSON scene to a temporary directory, loads it into a fresh engine,
 * and feeds a PointerScript to the InputSystem while frames run. Clicks reach a Probe counter
 * through bindings in the scene data, so its value tells which button ran and how often. The
 * screen has the canvas's reference size, which lets tap positions be written directly in canvas
 * units.
 */
#include "../core/Probe.h"
#include "PlatformTestEngine.h"
#include "UiBuild.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

#include <fstream>
#include <gtest/gtest.h>

using platform::input::InputSystem;
using platform::input::PointerScript;
using platform::ui::Button;
using platform::ui::EventSystem;

namespace
{
// Two overlapping buttons from data, each adding to a counter: "Back" spans 240..840 × 810..1110 on a
// 1080 × 1920 screen, "Front" (its later sibling) 440..1040 × 810..1110.
const char* const SCENE = R"({"objects": [
    {"name": "Counter", "components": [{"type": "Probe"}]},
    {"name": "Canvas", "components": [{"type": "Canvas"}, {"type": "CanvasScaler", "m_referenceResolution": [1080, 1920]}],
     "children": [
        {"name": "Back", "components": [
            {"type": "RectTransform", "m_sizeDelta": [600, 300]},
            {"type": "Image", "m_colour": "#3AA0FF", "m_cornerRadius": 30},
            {"type": "Button", "m_onClick": [{"target": "Counter", "component": "Probe", "operation": "Add", "argument": 1}]}]},
        {"name": "Front", "position": [200, 0, 0], "components": [
            {"type": "RectTransform", "m_sizeDelta": [600, 300]},
            {"type": "Image", "m_colour": "#FF7A3A"},
            {"type": "Button", "m_onClick": [{"target": "Counter", "component": "Probe", "operation": "Add", "argument": 10}]}]}
     ]}
]})";

// Hears the press and the release of the element it sits on.
class PressRecorder : public platform::Component,
                      public platform::ui::PointerPressHandler,
                      public platform::ui::PointerReleaseHandler
{
public:
    // Counted apart from clicks, so a test can see a press and release that ended without a click.
    int m_presses = 0;
    int m_releases = 0;
    void OnPointerPress(const platform::ui::PointerEventData&) override { ++m_presses; }
    void OnPointerRelease(const platform::ui::PointerEventData&) override { ++m_releases; }
};

// Members are destroyed in reverse order: the engine goes first, while the screen override and the
// scene directory still exist.
struct UiEvents : ::testing::Test
{
    TempDir m_dir;
    uibuild::Screen m_screen{{1080, 1920}};
    std::unique_ptr<PlatformTestEngine> m_engine;

    void SetUp() override
    {
        // The scene file has to be on disk before LoadScene below looks it up by name.
        std::filesystem::create_directories(m_dir.m_path / "scenes");
        std::ofstream(m_dir.m_path / "scenes" / "Ui.json") << SCENE;
        // A test may call SetUp again. Resetting first ends the old engine before the next is
        // built; the assignment alone would have both alive for a moment.
        m_engine.reset();
        m_engine = std::make_unique<PlatformTestEngine>(m_dir.m_path);
        // The scene names Probe as a component type, so it must be registered before loading.
        Probe::Register((*m_engine)->Types());
        (*m_engine)->LoadScene("Ui", platform::LoadMode::SINGLE);
        m_engine->Frames(1);
    }
    platform::Engine& Engine() { return **m_engine; }
    // Back adds 1 and Front adds 10, so the total shows who was clicked: 11 means one click on
    // each.
    int Count() { return Engine().FindObject("Counter")->GetComponent<Probe>()->m_value; }
    // Looked up afresh on each call, since SetUp replaces the objects. The name must be a child of
    // Canvas that carries a Button.
    Button& ButtonOf(const char* name)
    {
        return *Engine().FindObject("Canvas")->GetTransform().Find(name)->GetObject().GetComponent<Button>();
    }
    // Plays the script to its end and a few frames more.
    void Play(PointerScript script)
    {
        auto* input = Engine().FindSystem<InputSystem>();
        input->PlayScript(std::move(script));
        // A script that doesn't finish within the limit fails here instead of hanging. The
        // assertion leaves just this helper; the calling test goes on.
        ASSERT_TRUE(m_engine->RunUntil([&] { return input->ScriptFinished(); }, 600));
        m_engine->Frames(3);
    }
    void Tap(glm::vec2 at) { Play(PointerScript().Tap(0.1, at)); }
};
} // namespace

TEST_F(UiEvents, ATapOnAButtonRunsItsBindingOnceAndSelectsIt)
{
    // At x 300 only Back is hit, because Front begins at 440.
    Tap({300, 960});
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(EventSystem::Current()->SelectedObject(), &ButtonOf("Back").GetObject());

    // A press away from every control selects nothing and runs nothing.
    Tap({100, 100});
    EXPECT_EQ(Count(), 1);
    EXPECT_EQ(EventSystem::Current()->SelectedObject(), nullptr);
}

TEST_F(UiEvents, ANonInteractableButtonDoesNothingAndShowsItsDisabledTint)
{
    struct Case
    {
        const char* m_name;
        // Takes the fixture as an argument so that it acts on the engine made for its own case.
        std::function<void(UiEvents&)> m_lock;
    };
    const Case cases[] = {
        {"its own switch", [](UiEvents& t) { t.ButtonOf("Back").SetInteractable(false); }},
        {"a canvas group above",
         [](UiEvents& t) {
             t.Engine().FindObject("Canvas")->AddComponent<platform::ui::CanvasGroup>()->SetInteractable(
                 false);
         }},
    };
    for (const Case& c : cases)
    {
        // Runs on top of the SetUp done by gtest: each case needs a counter at 0 and a scene
        // without the previous case's lock.
        SetUp();
        c.m_lock(*this);
        Tap({300, 960});
        EXPECT_EQ(Count(), 0) << c.m_name;
        glm::vec4 tint = ButtonOf("Back").GetObject().GetComponent<platform::ui::Image>()->Tint();
        EXPECT_LT(tint.a, 0.9f) << c.m_name;
        // Code calling the click directly is refused as well.
        ButtonOf("Back").Click();
        EXPECT_EQ(Count(), 0) << c.m_name;
    }
}

TEST_F(UiEvents, TheTopmostOfOverlappingElementsGetsThePress)
{
    // x 640 lies in both buttons, 240..840 and 440..1040.
    Tap({640, 960});
    EXPECT_EQ(Count(), 10) << "the later sibling is drawn over the earlier one";

    // The first sibling is drawn first and so ends up underneath. The next tap adds Back's 1 to
    // the 10.
    ButtonOf("Front").GetTransform().SetAsFirstSibling();
    Tap({640, 960});
    EXPECT_EQ(Count(), 11) << "after reordering, the other one is on top";

    // A label over both that is no raycast target lets the press through.
    platform::Object* label = uibuild::Element(Engine(), Engine().FindObject("Canvas"), "Label", {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1000, 1000});
    // The label spans 40..1040 × 460..1460 and, added last, lies above both buttons at the tapped
    // point.
    label->AddComponent<platform::ui::Image>()->SetRaycastTarget(false);
    Tap({640, 960});
    EXPECT_EQ(Count(), 12);
    label->GetComponent<platform::ui::Image>()->SetRaycastTarget(true);
    Tap({640, 960});
    EXPECT_EQ(Count(), 12) << "a raycast target on top takes the press";
}

TEST_F(UiEvents, AReleaseGoesToThePressedElementButClicksOnlyOverIt)
{
    auto* recorder = ButtonOf("Back").GetObject().AddComponent<PressRecorder>();
    // The drag ends at y 300, well below the button's lower edge at 810.
    Play(PointerScript().Drag(0.1, {{300, 960}, {300, 300}}, 0.3));
    EXPECT_EQ(recorder->m_presses, 1);
    EXPECT_EQ(recorder->m_releases, 1);
    EXPECT_EQ(Count(), 0) << "released away from the button";

    // The last point is inside Back again and left of Front, so the release counts as a click.
    Play(PointerScript().Drag(0.1, {{300, 960}, {300, 300}, {320, 1000}}, 0.5));
    EXPECT_EQ(recorder->m_presses, 2);
    EXPECT_EQ(Count(), 1) << "dragged off and back on before the release";

    // Pressed on the button and off it within one frame: the press is the button's all the same.
    Play(
        PointerScript().Press(0.102, {300, 960}).Move(0.11, {300, 300}).Glide(0.4, {320, 1000}).Release(0.5));
    // Press and move are 8 ms apart, less than a sixtieth of a second. A hit test at the frame's
    // last pointer position would have missed the button.
    EXPECT_EQ(recorder->m_presses, 3);
    EXPECT_EQ(Count(), 2);
}

TEST_F(UiEvents, ASliderFollowsTheDragAndADropdownChoosesAnOption)
{
    platform::Engine& engine = Engine();
    platform::Object* canvas = engine.FindObject("Canvas");
    // Slider across 140..940 at y 400, its fill stretched over the part up to the value.
    platform::Object* sliderObject =
        uibuild::Element(engine, canvas, "Slider", {0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 400}, {800, 80});
    sliderObject->AddComponent<platform::ui::Image>();
    platform::Object* fill =
        uibuild::Element(engine, sliderObject, "Fill", {0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0});
    auto* slider = sliderObject->AddComponent<platform::ui::Slider>();
    // The fill starts with both x anchors at 0 and no width; the slider shows its value by moving
    // the right anchor.
    slider->SetFillRect(fill->GetComponent<platform::ui::RectTransform>());
    std::vector<float> heard;
    slider->AddListener([&](float v) { heard.push_back(v); });
    Play(PointerScript().Drag(0.1, {{340, 400}, {740, 420}}, 0.4));
    // Across 140..940 the press at 340 gives 200 / 800 = 0.25 and the release at 740 gives 600 /
    // 800 = 0.75. The drift in y has no effect.
    EXPECT_NEAR(slider->Value(), 0.75f, 1e-3f);
    EXPECT_NEAR(fill->GetComponent<platform::ui::RectTransform>()->AnchorMax().x, 0.75f, 1e-3f);
    ASSERT_FALSE(heard.empty());
    EXPECT_NEAR(heard.front(), 0.25f, 1e-3f) << "the press itself sets the value";

    // A drop-down at the top of the screen; its list opens below it.
    platform::Object* dropObject =
        uibuild::Element(engine, canvas, "Levels", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -100}, {600, 120});
    dropObject->AddComponent<platform::ui::Image>();
    platform::Object* caption =
        uibuild::Element(engine, dropObject, "Caption", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    auto* captionText = caption->AddComponent<platform::ui::Text>();
    // The caption is stretched over the whole drop-down and would otherwise take the press meant
    // for it.
    captionText->SetRaycastTarget(false);
    auto* dropdown = dropObject->AddComponent<platform::ui::Dropdown>();
    dropdown->SetCaptionText(captionText);
    dropdown->SetOptions({"Tutorial", "Aisle 1", "Aisle 2"});
    // The drop-down hangs 100 units below the top edge and spans y 1700..1820, so this is its
    // centre.
    Tap({540, 1760});
    ASSERT_TRUE(dropdown->IsExpanded());
    // Items are 110 units tall below a 10 unit gap and 10 unit padding: the third is at 1570..1680 less 220.
    Tap({540, 1700 - 10 - 10 - 2 * 110 - 55});
    // The tap was at y 1405, the middle of the third item's 1350..1460.
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(captionText->GetText(), "Aisle 2");

    Tap({540, 1760});
    ASSERT_TRUE(dropdown->IsExpanded());
    Tap({100, 100});
    EXPECT_FALSE(dropdown->IsExpanded()) << "a press outside the list closes it";
    EXPECT_EQ(dropdown->Value(), 2);
    EXPECT_EQ(Count(), 0) << "nothing under the open list heard that press";
}
