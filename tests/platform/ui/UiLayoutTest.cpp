#include "PlatformTestEngine.h"
#include "UiBuild.h"
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

using platform::ui::Rect;
using platform::ui::RectTransform;

namespace
{
void ExpectRect(const Rect& actual, glm::vec2 min, glm::vec2 max, const std::string& what)
{
    EXPECT_NEAR(actual.m_min.x, min.x, 0.01f) << what;
    EXPECT_NEAR(actual.m_min.y, min.y, 0.01f) << what;
    EXPECT_NEAR(actual.m_max.x, max.x, 0.01f) << what;
    EXPECT_NEAR(actual.m_max.y, max.y, 0.01f) << what;
}
} // namespace

// A portrait layout (a top bar stretched across with margins, a fixed-size button anchored to the
// bottom centre) under the scaler, at screens of another size and shape.
TEST(UiLayout, AnchorsAndTheScalerPlaceRectsOnScreensOfTwoSizes)
{
    struct Case
    {
        glm::vec2 m_screen;
        float m_match;
        float m_scale;      // expected scale factor
        glm::vec2 m_canvas; // expected canvas size
    };
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f, {1080, 1920}},
        {{540, 960}, 0.0f, 0.5f, {1080, 1920}},
        // A longer phone: matching the width keeps 1080 units across and gives more height.
        {{1080, 2400}, 0.0f, 1.0f, {1080, 2400}},
        // Matching the height instead keeps 1920 units of height.
        {{1080, 2400}, 1.0f, 1.25f, {864, 1920}},
        // Half way blends in log space: sqrt(2 * 0.5) = 1.
        {{2160, 960}, 0.5f, 1.0f, {2160, 960}},
    };
    for (const Case& c : cases)
    {
        PlatformTestEngine engine;
        uibuild::Screen screen(c.m_screen);
        platform::Object* canvas = uibuild::Canvas(*engine, {1080, 1920}, c.m_match);
        platform::Object* bar =
            uibuild::Element(*engine, canvas, "Bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, -40}, {-80, 200});
        platform::Object* button = uibuild::Element(*engine, canvas, "Button", {0.5f, 0}, {0.5f, 0},
                                                    {0.5f, 0}, {0, 100}, {400, 160});
        std::string what = "screen " + std::to_string(int(c.m_screen.x)) + "x" +
                           std::to_string(int(c.m_screen.y)) + " match " + std::to_string(c.m_match);

        auto& root = *canvas->GetComponent<platform::ui::Canvas>();
        EXPECT_NEAR(root.ScaleFactor(), c.m_scale, 1e-4f) << what;
        EXPECT_NEAR(root.Size().x, c.m_canvas.x, 0.01f) << what;
        EXPECT_NEAR(root.Size().y, c.m_canvas.y, 0.01f) << what;

        glm::vec2 size = c.m_canvas;
        ExpectRect(bar->GetComponent<RectTransform>()->GetPlacement().CanvasBounds(), {40, size.y - 240},
                   {size.x - 40, size.y - 40}, what + " bar");
        ExpectRect(button->GetComponent<RectTransform>()->GetPlacement().CanvasBounds(),
                   {size.x / 2 - 200, 100}, {size.x / 2 + 200, 260}, what + " button");
        EXPECT_NEAR(bar->GetComponent<RectTransform>()->RectSize().x, size.x - 80, 0.01f) << what;
    }
}

// Children lie in their parent's rectangle, scaled and turned about the parent's pivot, and a point
// set in canvas space lands where it was asked to whatever lies above.
TEST(UiLayout, ChildrenFollowTheirParentsScaleAndCanvasPositionsRoundTrip)
{
    PlatformTestEngine engine;
    uibuild::Screen screen({1080, 1920});
    platform::Object* canvas = uibuild::Canvas(*engine);
    platform::Object* panel = uibuild::Element(*engine, canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {100, 0}, {400, 400});
    panel->GetComponent<RectTransform>()->SetScale(2.0f);
    platform::Object* child =
        uibuild::Element(*engine, panel, "Child", {0, 0}, {1, 0.5f}, {0, 0}, {10, 0}, {-20, 0});
    auto& rect = *child->GetComponent<RectTransform>();

    // The panel spans 440..840 × 760..1160 before its scale; doubled about its centre (640, 960).
    ExpectRect(panel->GetComponent<RectTransform>()->GetPlacement().CanvasBounds(), {240, 560}, {1040, 1360},
               "panel");
    // The child covers the lower half, inset 10 units each side inside the panel: doubled as well.
    ExpectRect(rect.GetPlacement().CanvasBounds(), {260, 560}, {1020, 960}, "child");
    EXPECT_NEAR(rect.RectSize().x, 380.0f, 0.01f);

    panel->GetTransform().SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
    rect.SetCanvasPosition({300, 500});
    glm::vec2 pivot = rect.GetPlacement().ToCanvas({0, 0});
    EXPECT_NEAR(pivot.x, 300.0f, 0.01f);
    EXPECT_NEAR(pivot.y, 500.0f, 0.01f);

    rect.Stretch({10, 20, 30, 40});
    panel->GetTransform().SetLocalRotation(glm::quat(1, 0, 0, 0));
    panel->GetComponent<RectTransform>()->SetScale(1.0f);
    ExpectRect(rect.GetPlacement().CanvasBounds(), {450, 780}, {810, 1120}, "stretched child");
}

// The root canvases the UI draws and hands input to, back to front: by sorting order, then in
// hierarchy order, whatever order they were enabled in; a canvas inside another and a switched-off
// one are not roots.
TEST(UiLayout, RootCanvasesComeBySortingOrderThenHierarchyOrder)
{
    PlatformTestEngine engine;
    platform::ui::UiSystem* ui = engine->FindSystem<platform::ui::UiSystem>();
    ASSERT_NE(ui, nullptr);
    auto canvas = [&](const char* name, int order)
    {
        platform::Object* o = uibuild::Canvas(*engine);
        o->SetName(name);
        o->GetComponent<platform::ui::Canvas>()->SetSortingOrder(order);
        return o;
    };
    platform::Object* first = canvas("First", 0);
    platform::Object* second = canvas("Second", 0);
    platform::Object* back = canvas("Back", -1);
    platform::Object* nested = canvas("Nested", -5);
    nested->GetTransform().SetParent(&first->GetTransform());
    platform::Object* off = canvas("Off", -9);
    off->GetComponent<platform::ui::Canvas>()->SetEnabled(false);
    // Enabled again after the one behind it in the hierarchy.
    first->SetActive(false);
    first->SetActive(true);
    auto names = [&]
    {
        std::string out;
        for (const platform::ui::Canvas* c : ui->RootCanvases())
            out += c->GetObject().Name() + " ";
        return out;
    };
    EXPECT_EQ(names(), "Back First Second ");
    second->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(names(), "Back Second First ");
    off->GetComponent<platform::ui::Canvas>()->SetEnabled(true);
    EXPECT_EQ(names(), "Off Back Second First ");
}
