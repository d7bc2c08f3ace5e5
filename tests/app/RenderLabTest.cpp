/*
 * Checks the rendered picture against the scene it was made from. The binary writes a screenshot
 * of the lab scene, and the test loads the same scene in its own process to learn where objects
 * stand and which colours they have. World positions are projected to the screen and looked up in
 * the image through Png::At. Both sides must run the same number of frames and use the same screen
 * size, or the lookups miss their objects. A second test covers starting without a display.
 */
#include "GameRun.h"
#include "TestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

using platform::camera::Camera;
using platform::render::MeshRenderer;

namespace
{
struct Png
{
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgba;
    // y counts from the bottom, as screen positions do.
    glm::vec3 At(const glm::vec2& screen) const
    {
        // The image's rows run from the top, so y is flipped: at height 960, y = 0 reads row 959.
        // Nothing is clamped, so the position must lie inside the picture.
        const int x = static_cast<int>(screen.x);
        const int y = m_height - 1 - static_cast<int>(screen.y);
        const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
        return glm::vec3(p[0], p[1], p[2]) / 255.0f;
    }
};

Png Load(const std::filesystem::path& file)
{
    Png png;
    int channels = 0;
    // Four channels are forced to match the stride of 4 in At. If loading fails, m_rgba stays
    // empty, and the caller's size checks must come before any lookup.
    if (uint8_t* data = stbi_load(file.string().c_str(), &png.m_width, &png.m_height, &channels, 4))
    {
        png.m_rgba.assign(data, data + static_cast<size_t>(png.m_width) * png.m_height * 4);
        stbi_image_free(data);
    }
    return png;
}

// Light changes how bright a surface is, much less its proportions of red, green and blue in linear
// light: compare those.
glm::vec3 Proportions(const glm::vec3& srgb)
{
    // The power 2.2 approximates the sRGB curve. Scaling to length one then removes brightness:
    // (0.4, 0.2, 0) and (0.2, 0.1, 0) in linear light give the same result. The lower bound keeps
    // black from dividing by zero.
    glm::vec3 linear = glm::pow(srgb, glm::vec3(2.2f));
    return linear / std::max(1e-4f, glm::length(linear));
}

float Luminance(const glm::vec3& c)
{
    return glm::dot(c, glm::vec3(0.2126f, 0.7152f, 0.0722f));
}
} // namespace

TEST(RenderLab, HeadlessScreenshotShowsEachObjectInItsColourWhereItProjectsWithShadows)
{
    TempDir dir;
    const auto shot = dir.m_path / "lab.png";
    GameRun r = RunGame({"--headless", "--scene", "render-lab", "--frames", "30", "--fixed-dt", "--save",
                         (dir.m_path / "save.db").string(), "--screenshot", shot.string()});
    ASSERT_EQ(r.m_status, 0) << r.m_output;
    const Png png = Load(shot);
    ASSERT_EQ(png.m_width, 540);
    ASSERT_EQ(png.m_height, 960);

    // The same scene in this process, for where things are and what colour they were given.
    TestEngine e;
    e->LoadScene("render-lab", platform::LoadMode::SINGLE);
    // As many frames as the binary ran, so anything that moves is in the same place.
    e.Frames(30);
    // WorldToScreenPoint must answer in the screenshot's pixels.
    Camera::SetScreenSize({png.m_width, png.m_height});
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    std::vector<std::pair<std::string, glm::vec3>> palette;
    for (const MeshRenderer* m : e->FindAllComponents<MeshRenderer>())
        palette.emplace_back(m->GetObject().Name(), glm::vec3(m->GetMaterial()->Colour()));
    auto screen = [&](const glm::vec3& world) { return glm::vec2(camera->WorldToScreenPoint(world)); };

    for (const char* name :
         {"RedBox", "GreenCylinder", "YellowCapsule", "OrangeTower", "TealPillar", "Head", "Body"})
    {
        const platform::Object* o = e->FindObject(name);
        ASSERT_NE(o, nullptr) << name;
        const glm::vec3 pixel = png.At(screen(o->GetTransform().Position()));
        const glm::vec3 colour(o->GetComponent<MeshRenderer>()->GetMaterial()->Colour());
        // Its own colour is closer than that of any other material in the scene.
        for (const auto& [other, otherColour] : palette)
        {
            // Skips the object's own entry and others of equal colour, whose distances would tie
            // and fail the strict comparison.
            if (otherColour == colour)
                continue;
            EXPECT_LT(glm::distance(Proportions(pixel), Proportions(colour)),
                      glm::distance(Proportions(pixel), Proportions(otherColour)))
                << name << " looks more like " << other;
        }
    }

    // The pillar's shadow on the floor, along the light, is darker than open floor.
    const auto* sun = e->FindFirstComponent<platform::render::DirectionalLight>();
    ASSERT_NE(sun, nullptr);
    const glm::vec3 light = sun->GetTransform().Forward();
    const glm::vec3 onPillar = e->FindObject("TealPillar")->GetTransform().Position() + glm::vec3(0, 0.5f, 0);
    // Follows the light from the point down to the floor at y = 0. With a height of 2 and light.y
    // = -0.8 the factor is -2.5, and 2 - (-0.8 * -2.5) = 0.
    const glm::vec3 shadow = onPillar - light * (onPillar.y / light.y);
    const glm::vec3 open(-4.0f, 0.0f, 4.0f);
    const float shaded = Luminance(png.At(screen(shadow)));
    const float lit = Luminance(png.At(screen(open)));
    // The margin asks for a clear shadow: with open floor at 0.5, the shaded spot must be below
    // 0.4.
    EXPECT_LT(shaded, lit * 0.8f) << "shadow " << shaded << " open floor " << lit;

    // Above the floor's far edge the camera's background shows.
    const glm::vec3 sky = png.At(glm::vec2(png.m_width / 2, png.m_height - 4));
    // The tolerance of 0.02 is about five steps of 255, enough for rounding.
    EXPECT_LT(glm::distance(sky, glm::vec3(camera->BackgroundColour())), 0.02f);
}

// Leaves out --headless so that the game has to look for a display. The test expects to run where
// there is none.
TEST(RenderLab, WithoutADisplayTheGameSaysSoAndRunsHeadless)
{
    TempDir dir;
    GameRun r =
        RunGame({"--scene", "render-lab", "--frames", "3", "--save", (dir.m_path / "save.db").string()});
    EXPECT_EQ(r.m_status, 0) << r.m_output;
    EXPECT_NE(r.m_output.find("no display found"), std::string::npos) << r.m_output;
    EXPECT_NE(r.m_output.find("running headless"), std::string::npos) << r.m_output;
    EXPECT_NE(r.m_output.find("ran 3 frames"), std::string::npos) << r.m_output;
}
