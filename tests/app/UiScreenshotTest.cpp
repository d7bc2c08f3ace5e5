#include "TestEngine.h"
#include "platform/ui/UiBuild.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <stb/stb_image.h>
#include <sys/wait.h>

using platform::ui::Rect;

namespace
{
struct Png
{
    int m_width = 0, m_height = 0;
    std::vector<uint8_t> m_rgb;
    // Luma of a pixel counted from the bottom-left, as the screen counts.
    int Luma(int x, int y) const
    {
        const uint8_t* p = &m_rgb[(size_t(m_height - 1 - y) * m_width + x) * 3];
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    }
    template <class F> int Count(const Rect& r, F test) const
    {
        int n = 0;
        for (int y = std::max(0, int(r.m_min.y)); y < std::min(m_height, int(r.m_max.y)); ++y)
            for (int x = std::max(0, int(r.m_min.x)); x < std::min(m_width, int(r.m_max.x)); ++x)
                n += test(Luma(x, y)) ? 1 : 0;
        return n;
    }
};

Png Load(const std::string& file)
{
    Png png;
    int channels = 0;
    uint8_t* data = stbi_load(file.c_str(), &png.m_width, &png.m_height, &channels, 3);
    if (data)
        png.m_rgb.assign(data, data + size_t(png.m_width) * png.m_height * 3);
    stbi_image_free(data);
    return png;
}

// Whether the pixel at a share of the way along a rectangle, at its middle height, is the bar's green.
bool Green(const Png& png, const Rect& r, float share)
{
    int x = int(r.m_min.x + r.Size().x * share), y = int(r.Center().y);
    const uint8_t* p = &png.m_rgb[(size_t(png.m_height - 1 - y) * png.m_width + x) * 3];
    return p[1] > 180 && p[0] < 150;
}

// A rectangle of the render lab's HUD in pixels on a screen of the given size.
Rect HudRect(const char* path, glm::vec2 screenSize)
{
    uibuild::Screen screen(screenSize);
    TestEngine engine;
    engine->LoadScene("render-lab", platform::LoadMode::SINGLE);
    engine.Frames(1);
    platform::Transform& hud = engine->FindObject("Hud")->GetTransform();
    const float scale = hud.GetObject().GetComponent<platform::ui::Canvas>()->ScaleFactor();
    Rect r = hud.Find(path)
                 ->GetObject()
                 .GetComponent<platform::ui::RectTransform>()
                 ->GetPlacement()
                 .CanvasBounds();
    return Rect{r.m_min * scale, r.m_max * scale};
}

int RunGame(const std::string& args)
{
    // In sanitizer builds the software GL driver's never-freed start-up bytes would fail every run;
    // this test is about the picture, the leak check of the game's own code runs elsewhere.
    std::string command = std::string("ASAN_OPTIONS=\"${ASAN_OPTIONS:-}:detect_leaks=0\" '") +
                          AISLEMOB_BINARY + "' " + args + " > /dev/null 2>&1";
    int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
} // namespace

// The game's own frame: the render lab scene drawn headless, its HUD over the 3D view.
TEST(UiScreenshot, TheRenderLabHudShowsItsLabelsAndBoldTextHeavierThanPlain)
{
    TempDir dir;
    const std::string shot = (dir.m_path / "lab.png").string();
    ASSERT_EQ(RunGame("--headless --scene render-lab --frames 30 --fixed-dt --save '" +
                      (dir.m_path / "save.db").string() + "' --screenshot '" + shot + "'"),
              0);
    Png png = Load(shot);
    ASSERT_FALSE(png.m_rgb.empty()) << stbi_failure_reason();
    const glm::vec2 size(png.m_width, png.m_height);
    auto onScreen = [&](const char* path) { return HudRect(path, size); };

    // White text on the dark sample panel: the same word plain and bold.
    auto bright = [](int luma) { return luma > 200; };
    const Rect plain = onScreen("FaceSample/Plain"), bold = onScreen("FaceSample/Bold");
    const int plainInk = png.Count(plain, bright), boldInk = png.Count(bold, bright);
    const float area = plain.Size().x * plain.Size().y;
    EXPECT_GT(plainInk, area * 0.04f);
    EXPECT_LT(plainInk, area * 0.5f);
    EXPECT_GT(boldInk, plainInk * 1.12f) << "plain " << plainInk << ", bold " << boldInk;

    // The title's dark outline stands out against the light sky, and only inside its rectangle.
    auto dark = [](int luma) { return luma < 90; };
    const Rect title = onScreen("LevelTitle");
    EXPECT_GT(png.Count(title, dark), title.Size().x * title.Size().y * 0.03f);
    EXPECT_EQ(png.Count(Rect{{title.m_min.x, title.m_max.y + 2}, {title.m_max.x, float(png.m_height)}}, dark),
              0);

    // The level bar's fill covers its left part and not its right end.
    const Rect bar = onScreen("LevelBar");
    EXPECT_TRUE(Green(png, bar, 0.3f));
    EXPECT_FALSE(Green(png, bar, 0.9f));
}

// A pointer script given on the command line taps the HUD's button, whose binding fills the bar.
TEST(UiScreenshot, AScriptedTapFromTheCommandLinePressesTheHudButton)
{
    TempDir dir;
    const std::string shot = (dir.m_path / "tap.png").string(), script = (dir.m_path / "tap.json").string();
    std::ofstream(script) << R"({"units": "viewport", "steps": [{"at": 0.1, "tap": [0.5, 0.07]}]})";
    ASSERT_EQ(RunGame("--headless --scene render-lab --frames 30 --fixed-dt --save '" +
                      (dir.m_path / "save.db").string() + "' --input '" + script + "' --screenshot '" + shot +
                      "'"),
              0);
    Png png = Load(shot);
    ASSERT_FALSE(png.m_rgb.empty()) << stbi_failure_reason();
    const Rect bar = HudRect("LevelBar", glm::vec2(png.m_width, png.m_height));
    EXPECT_TRUE(Green(png, bar, 0.9f)) << "the button's binding set the fill to full";

    std::ofstream(script) << R"({"steps": [{"at": 0.1, "poke": [1, 2]}]})";
    EXPECT_EQ(RunGame("--headless --scene render-lab --frames 3 --save '" +
                      (dir.m_path / "save.db").string() + "' --input '" + script + "'"),
              1)
        << "a broken script stops the run with an error";
}
