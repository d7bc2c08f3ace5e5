#include "platform/ui/PlayArea.h"
#include "platform/render/Window.h"

#include <gtest/gtest.h>

using platform::render::Window;
using platform::ui::PlayArea;

TEST(PlayArea, IsTheLargestCentredPortraitRectangleInEveryWindowShape)
{
    struct Case
    {
        glm::ivec2 m_frame;
        glm::ivec4 m_area;
    };
    // A 960x540 frame is limited by its height: 540 * 9 / 16 = 303.75 rounds to 304, and (960 -
    // 304) / 2 = 328 is the left bar. A 500x1200 frame is limited by its width: 500 * 16 / 9
    // rounds to 889, and half of the remaining 311 is cut down to 155.
    const Case cases[] = {
        {{540, 960}, {0, 0, 540, 960}},      // the reference shape: no bar
        {{1080, 1920}, {0, 0, 1080, 1920}},  // the same on a high-density display
        {{960, 540}, {328, 0, 304, 540}},    // landscape: bars left and right
        {{1920, 1080}, {656, 0, 608, 1080}}, // wide
        {{800, 800}, {175, 0, 450, 800}},    // square
        {{320, 480}, {25, 0, 270, 480}},     // small and wider than the reference
        {{500, 1200}, {0, 155, 500, 889}},   // taller than the reference: bars above and below
        {{3000, 100}, {1472, 0, 56, 100}},   // very wide
        {{0, 0}, {0, 0, 1, 1}},              // a minimised window still gives an area
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayArea::Fit(c.m_frame), c.m_area) << c.m_frame.x << "x" << c.m_frame.y;
}

TEST(PlayArea, PixelFiguresScaleWithThePlayAreaHeightAgainst960)
{
    EXPECT_FLOAT_EQ(PlayArea::PixelScaleFor({540, 960}), 1.0f);
    EXPECT_FLOAT_EQ(PlayArea::PixelScaleFor({1080, 1920}), 2.0f);
    // The height alone counts: 540 / 960 = 0.5625, whereas the rounded width would give 304 / 540,
    // about 0.563.
    EXPECT_FLOAT_EQ(PlayArea::PixelScaleFor({304, 540}), 0.5625f);
}

TEST(WindowPlacement, ASavedPlaceIsKeptOnADisplayAndMovedOntoOneOtherwise)
{
    // Two displays side by side; the second is smaller and lower.
    const std::vector<glm::ivec4> displays = {{0, 0, 1920, 1040}, {1920, 200, 1280, 700}};
    struct Case
    {
        const char* m_what;
        Window::Geometry m_wanted;
        Window::Geometry m_fitted;
    };
    // A lost window is centred on the first display: (1920 - 540) / 2 = 690 and (1040 - 960) / 2 =
    // 40. The sliver shows only 40 columns, from -500 + 540. The window hanging off the bottom
    // moves up to 1040 - 960 = 80 and keeps its x.
    const Case cases[] = {
        {"on the first display", {{100, 50}, {540, 960}}, {{100, 50}, {540, 960}}},
        {"on the second display", {{2000, 250}, {400, 600}}, {{2000, 250}, {400, 600}}},
        {"on a display that is gone: centred on the first",
         {{5000, 300}, {540, 960}},
         {{690, 40}, {540, 960}}},
        {"a sliver left on screen counts as gone", {{-500, 100}, {540, 500}}, {{690, 270}, {540, 500}}},
        {"too big for its display: shrunk and pulled back",
         {{1950, 220}, {1800, 900}},
         {{1920, 200}, {1280, 700}}},
        {"hanging off the bottom: pulled up", {{100, 700}, {540, 960}}, {{100, 80}, {540, 960}}},
        {"tiny: grown to the minimum",
         {{100, 100}, {10, 10}},
         {{100, 100}, {Window::MIN_SIZE, Window::MIN_SIZE}}},
    };
    for (const Case& c : cases)
    {
        const Window::Geometry g = Window::FitOnDisplays(c.m_wanted, displays);
        EXPECT_EQ(g.m_position, c.m_fitted.m_position) << c.m_what;
        EXPECT_EQ(g.m_size, c.m_fitted.m_size) << c.m_what;
    }
    const Window::Geometry unknown{{-9000, 9000}, {540, 960}};
    // With an empty list there is nothing to fit against, so even a far-off position comes back
    // unchanged.
    EXPECT_EQ(Window::FitOnDisplays(unknown, {}).m_position, unknown.m_position) << "no displays known";
}

// The saved place is the frame's corner. Relaunched again and again, a window whose frame is 1 point
// wide and has a 20-point title bar stays where it was left, whether creating it at a position puts
// its frame there (X11 window managers) or its drawing area (other desktops); without a frame the
// two are the same.
TEST(WindowPlacement, TheFrameComesBackWhereItWasLeftOnEveryRelaunch)
{
    struct Case
    {
        const char* m_what;
        glm::ivec2 m_leftTop;
        bool m_createPlacesFrame;
    };
    const Case cases[] = {
        {"the frame placed at creation", {1, 20}, true},
        {"the drawing area placed at creation", {1, 20}, false},
        {"no frame", {0, 0}, true},
    };
    for (const Case& c : cases)
    {
        const glm::ivec2 left(300, 150);
        glm::ivec2 saved = left;
        for (int run = 0; run < 3; ++run)
        {
            glm::ivec2 client = c.m_createPlacesFrame ? saved + c.m_leftTop : saved;
            if (const std::optional<glm::ivec2> move = Window::PlaceFrame(saved, client, c.m_leftTop))
                client = *move; // the drawing area goes where it is told on every desktop
            EXPECT_EQ(client, left + c.m_leftTop) << c.m_what << ", run " << run;
            saved = Window::FrameCorner(client, c.m_leftTop);
        }
        EXPECT_EQ(saved, left) << c.m_what;
    }
}
