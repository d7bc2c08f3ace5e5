/*
 * Renders a small UI scene of four labels, a half-filled bar and a rounded panel into a hidden
 * OpenGL window, then judges the result from the pixels read back. Elements are placed in canvas
 * units, drawn in one UiSystem pass, copied into a Frame, and looked up again through ScreenRect,
 * which turns canvas bounds into pixels. Checks compare counts of bright pixels or single samples
 * instead of a stored picture, so small differences in glyph shape don't break them. Without a
 * usable context the test is skipped.
 */
#include "PlatformTestEngine.h"
#include "UiBuild.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

#include <SDL2/SDL.h>
#include <cstdlib>
#include <epoxy/gl.h>
#include <gtest/gtest.h>
#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

using platform::ui::Image;
using platform::ui::Rect;
using platform::ui::Text;

namespace
{
// These size the window, the draw target, the read-back buffer and the row stride in Frame.
// ScreenRect's factor of 0.5 depends on them too.
constexpr int WIDTH = 540, HEIGHT = 960;

// A hidden window with an OpenGL 3.3 context through SDL's offscreen driver; outlives the engine.
struct GlContext
{
    // Either pointer stays null if its step in Open fails, so the destructor tests each one on its
    // own.
    SDL_Window* m_window = nullptr;
    SDL_GLContext m_context = nullptr;
    GlContext()
    {
        // The last argument 0 keeps a driver already chosen in the environment. It has to be set
        // before SDL's video start-up, which reads it.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        // The software GL driver keeps a few bytes it never frees; what is allocated while the
        // context lives is left out of the leak check (the other UI tests cover the UI's own code).
#ifdef __SANITIZE_ADDRESS__
        __lsan_disable();
#endif
        Open();
    }
    void Open()
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
            return;
        // The attributes must be set before the window is created, because SDL uses them to pick
        // the window's pixel format.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        m_window = SDL_CreateWindow("ui", 0, 0, WIDTH, HEIGHT, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (m_window)
            m_context = SDL_GL_CreateContext(m_window);
    }
    ~GlContext()
    {
        // Torn down in reverse order of creation: the context belongs to the window.
        if (m_context)
            SDL_GL_DeleteContext(m_context);
        if (m_window)
            SDL_DestroyWindow(m_window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
    }
};

// Rows run bottom-up, as glReadPixels delivers them. The canvas also has y pointing up, so no flip
// is needed between the two.
struct Frame
{
    std::vector<uint8_t> m_rgba;
    glm::u8vec4 At(int x, int y) const
    {
        // Four bytes a pixel, rows without padding: At(1, 2) starts at byte (2 * 540 + 1) * 4 =
        // 4324. The caller keeps x and y inside the screen; Ink does so by clamping.
        const uint8_t* p = &m_rgba[(size_t(y) * WIDTH + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Pixels brighter than the black background inside a rectangle of screen pixels.
    int Ink(const Rect& r) const
    {
        // Green stands in for brightness: white text covering about 40% of a pixel already passes
        // 100. The right and top edges are exclusive, so neighbouring rectangles don't count a
        // pixel twice.
        int n = 0;
        for (int y = std::max(0, int(r.m_min.y)); y < std::min(HEIGHT, int(r.m_max.y)); ++y)
            for (int x = std::max(0, int(r.m_min.x)); x < std::min(WIDTH, int(r.m_max.x)); ++x)
                n += At(x, y).g > 100 ? 1 : 0;
        return n;
    }
};

Rect ScreenRect(platform::Object* o)
{
    // The first label spans 90..990 × 1640..1820 on the canvas and so 45..495 × 820..910 in
    // pixels.
    Rect r = o->GetComponent<platform::ui::RectTransform>()->GetPlacement().CanvasBounds();
    return Rect{r.m_min * 0.5f, r.m_max * 0.5f}; // the canvas is 1080 × 1920 on a 540 × 960 screen
}
} // namespace

// Draws labels, a filled bar and a rounded panel offscreen and reads the pixels back.
TEST(UiDraw, LabelsDrawTextInsideTheirRectanglesAndBoldDrawsHeavier)
{
    GlContext gl;
    if (!gl.m_context)
        GTEST_SKIP() << "no OpenGL 3.3 context through the offscreen driver: " << SDL_GetError();
    PlatformTestEngine engine;
    uibuild::Screen screen({WIDTH, HEIGHT});
    platform::Object* canvas = uibuild::Canvas(*engine);

    struct Label
    {
        const char* m_text;
        Text::Alignment m_alignment;
        platform::ui::Font::Face m_face;
        platform::Object* m_object = nullptr;
    };
    // The order matters: entries 0 and 1, and 2 and 3, differ just in the <b> tag, and their ink
    // is compared by index further down.
    Label labels[] = {
        {"Shoppers", Text::Alignment::MIDDLE_LEFT, platform::ui::Font::Face::REGULAR},
        {"<b>Shoppers</b>", Text::Alignment::MIDDLE_LEFT, platform::ui::Font::Face::REGULAR},
        {"Shoppers", Text::Alignment::MIDDLE_RIGHT, platform::ui::Font::Face::BOLD},
        {"<b>Shoppers</b>", Text::Alignment::MIDDLE_RIGHT, platform::ui::Font::Face::BOLD},
    };
    for (int i = 0; i < 4; ++i)
    {
        Label& l = labels[i];
        // A step of 220 for a height of 180 leaves a gap of 20 pixels between labels, so the ink
        // of one isn't counted for the next.
        l.m_object = uibuild::Element(*engine, canvas, "Label" + std::to_string(i), {0.5f, 1}, {0.5f, 1},
                                      {0.5f, 1}, {0, -100.0f - 220.0f * float(i)}, {900, 180});
        Text* text = l.m_object->AddComponent<Text>();
        text->SetText(l.m_text);
        text->SetFontSize(110);
        text->SetFace(l.m_face);
        text->SetAlignment(l.m_alignment);
        text->SetColour({1, 1, 1, 1});
    }
    platform::Object* bar =
        uibuild::Element(*engine, canvas, "Bar", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 300}, {800, 100});
    Image* fill = bar->AddComponent<Image>();
    fill->SetColour({1, 0.2f, 0.2f, 1});
    fill->SetFillMethod(Image::FillMethod::HORIZONTAL);
    fill->SetFillAmount(0.5f);
    platform::Object* panel =
        uibuild::Element(*engine, canvas, "Panel", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 60}, {400, 200});
    Image* rounded = panel->AddComponent<Image>();
    rounded->SetColour({0.2f, 1, 0.4f, 1});
    rounded->SetCornerRadius(80);

    // A new framebuffer has undefined content, and the ink counts rely on a black background.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_TRUE(engine->FindSystem<platform::ui::UiSystem>()->Draw({WIDTH, HEIGHT}));
    EXPECT_EQ(engine->FindSystem<platform::ui::UiSystem>()->LastDrawCalls(), 1) << "one batch for all of it";
    Frame frame;
    frame.m_rgba.resize(size_t(WIDTH) * HEIGHT * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, WIDTH, HEIGHT, GL_RGBA, GL_UNSIGNED_BYTE, frame.m_rgba.data());
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    int ink[4];
    int inside = 0;
    for (int i = 0; i < 4; ++i)
    {
        Rect r = ScreenRect(labels[i].m_object);
        ink[i] = frame.Ink(r);
        inside += ink[i];
        float area = r.Size().x * r.Size().y;
        // A label covers 450 × 90 = 40500 pixels, so between 2025 and 24300 of them must be
        // bright.
        EXPECT_GT(ink[i], area * 0.05f) << labels[i].m_text << " face " << int(labels[i].m_face);
        EXPECT_LT(ink[i], area * 0.6f) << "glyphs, not a filled box";
        // Aligned left or right, the text keeps to its side of the rectangle.
        Rect left{r.m_min, {r.Center().x - 100, r.m_max.y}}, right{{r.Center().x + 100, r.m_min.y}, r.m_max};
        bool leftAligned = labels[i].m_alignment == Text::Alignment::MIDDLE_LEFT;
        // The strips start 100 pixels either side of the centre. The added 10 makes a blank label
        // fail, where 0 against 0 could slip through.
        EXPECT_GT(frame.Ink(leftAligned ? left : right), 10 * frame.Ink(leftAligned ? right : left) + 10)
            << labels[i].m_text;
    }
    EXPECT_GT(ink[1], ink[0] * 1.12f) << "<b> on the regular face uses the bold face";
    EXPECT_GT(ink[3], ink[2] * 1.05f) << "<b> on the bold face is drawn heavier still";
    // Nothing is drawn above and between the labels outside their rectangles.
    Rect top = ScreenRect(labels[0].m_object);
    EXPECT_EQ(frame.Ink(Rect{{0, top.m_max.y + 2}, {float(WIDTH), float(HEIGHT)}}), 0);

    // The bar is filled over its left half only; the panel's corners are cut round.
    Rect b = ScreenRect(bar);
    // The bar spans x 70..470 in pixels and is filled up to 270; the samples at 170 and 370 sit in
    // the middle of each half.
    glm::u8vec4 filled = frame.At(int(b.m_min.x + b.Size().x * 0.25f), int(b.Center().y));
    glm::u8vec4 empty = frame.At(int(b.m_min.x + b.Size().x * 0.75f), int(b.Center().y));
    EXPECT_GT(filled.r, 200);
    EXPECT_LT(empty.r, 20);
    Rect p = ScreenRect(panel);
    EXPECT_GT(frame.At(int(p.Center().x), int(p.Center().y)).g, 200);
    // The radius of 80 units is 40 pixels. The point 2 pixels in from both sides is about 54 from
    // the arc's centre, hence outside the shape.
    EXPECT_LT(frame.At(int(p.m_min.x + 2), int(p.m_min.y + 2)).g, 20);
    EXPECT_GT(frame.At(int(p.m_min.x + 2), int(p.Center().y)).g, 200) << "the straight edge is kept";
}
