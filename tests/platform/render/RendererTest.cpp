#include "platform/render/Renderer.h"
#include "PlatformTestEngine.h"
#include "platform/camera/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Window.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

using platform::Object;
using platform::camera::Camera;
using platform::render::Material;
using platform::render::Mesh;
using platform::render::MeshRenderer;
using platform::render::Renderer;
using platform::render::Window;

namespace
{
// An engine that draws, through the offscreen driver, into a small window.
struct RenderDrawing : ::testing::Test
{
    platform::Engine m_engine{platform::Engine::Config{AISLEMOB_DATA_DIR, true, 1.0 / 60.0, 1}};
    Window* m_window = nullptr;
    Renderer* m_renderer = nullptr;
    Camera* m_camera = nullptr;

    void SetUp() override
    {
        platform::RegisterTypes(m_engine.Types());
        m_window = m_engine.AddSystem(
            std::make_unique<Window>(Window::Config{.m_width = 180, .m_height = 320, .m_offscreen = true}));
        m_renderer = m_engine.AddSystem(std::make_unique<Renderer>(m_window));
        Object* eye = m_engine.CreateObject("Camera");
        eye->GetTransform().SetPosition({0.0f, 8.0f, -8.0f});
        eye->GetTransform().SetRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(1, 0, 0)));
        m_camera = eye->AddComponent<Camera>();
        m_camera->SetBackgroundColour({0.0f, 0.0f, 1.0f, 1.0f});
    }

    MeshRenderer* Add(Mesh::Shape shape, std::shared_ptr<const Material> material, const glm::vec3& at,
                      float size = 1.0f)
    {
        Object* o = m_engine.CreateObject("Thing");
        o->GetTransform().SetPosition(at);
        o->GetTransform().SetLocalScale(glm::vec3(size));
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(shape);
        r->SetMaterial(std::move(material));
        return r;
    }

    glm::vec3 PixelAt(const Window::Image& image, const glm::vec3& world) const
    {
        const glm::vec3 s = m_camera->WorldToScreenPoint(world);
        return glm::vec3(image.At(static_cast<int>(s.x), static_cast<int>(s.y))) / 255.0f;
    }
};

// The channel that stands out: 0 red, 1 green, 2 blue.
int Dominant(const glm::vec3& c)
{
    return c.r > c.g && c.r > c.b ? 0 : (c.g > c.b ? 1 : 2);
}
} // namespace

TEST_F(RenderDrawing, DrawCallsDependOnTheMeshesNotOnHowManyThingsAreDrawn)
{
    const Mesh::Shape shapes[] = {Mesh::Shape::BOX, Mesh::Shape::SPHERE, Mesh::Shape::CAPSULE};
    std::vector<std::shared_ptr<const Material>> materials;
    for (int i = 0; i < 5; ++i)
        materials.push_back(std::make_shared<Material>(glm::vec4(0.2f * i, 0.5f, 0.3f, 1.0f)));
    auto* burst = m_engine.CreateObject("Burst")->AddComponent<platform::render::ParticleBurst>();
    burst->m_count = 30;
    burst->m_speed = 0.5f;
    burst->m_gravity = 0.0f;

    std::vector<int> drawCalls;
    int placed = 0;
    for (int count : {9, 300})
    {
        for (; placed < count; ++placed)
        {
            const glm::vec3 at(-3.0f + 6.0f * (placed % 17) / 16.0f, 0.2f,
                               -3.0f + 6.0f * (placed / 17) / 17.0f);
            Add(shapes[placed % 3], materials[placed % 5], at, 0.2f);
        }
        burst->Play();
        m_engine.RunFrame();
        const Renderer::Stats& stats = m_renderer->LastFrame();
        EXPECT_EQ(stats.m_instances, count + static_cast<int>(burst->Particles().size())) << count;
        EXPECT_GT(stats.m_shadowCasters, 0);
        drawCalls.push_back(stats.m_drawCalls);
    }
    EXPECT_EQ(drawCalls[0], drawCalls[1]);
    // A shadow and a main draw per mesh in use, at most.
    EXPECT_LE(drawCalls[1], 2 * 3);
}

TEST_F(RenderDrawing, AChangeToASharedMaterialShowsOnEveryRendererThatUsesIt)
{
    auto shared = std::make_shared<const Material>(glm::vec4(1.0f, 0.1f, 0.1f, 1.0f));
    auto other = std::make_shared<const Material>(glm::vec4(0.1f, 1.0f, 0.1f, 1.0f));
    const glm::vec3 left(-1.5f, 0.5f, 0.0f), right(1.5f, 0.5f, 0.0f), middle(0.0f, 0.5f, 2.0f);
    Add(Mesh::Shape::BOX, shared, left);
    Add(Mesh::Shape::ROUNDED_BOX, shared, right);
    Add(Mesh::Shape::SPHERE, other, middle);

    struct Step
    {
        std::function<void()> m_change;
        int m_sharedLooks; // dominant channel where the shared material's users stand
    };
    const Step steps[] = {
        {[] {}, 0},
        {[&] {
             shared->SetColour({0.1f, 0.1f, 1.0f, 1.0f});
         },
         2},
        // Transparent: the background (blue) shows through where they stood.
        {[&] {
             shared->SetColour({1.0f, 0.1f, 0.1f, 0.0f});
         },
         2},
        {[&] { shared->SetAlpha(1.0f); }, 0},
    };
    for (const Step& step : steps)
    {
        step.m_change();
        m_engine.RunFrame();
        const Window::Image image = m_window->Capture();
        EXPECT_EQ(Dominant(PixelAt(image, left)), step.m_sharedLooks);
        EXPECT_EQ(Dominant(PixelAt(image, right)), step.m_sharedLooks);
        EXPECT_EQ(Dominant(PixelAt(image, middle)), 1) << "the other material is untouched";
    }
}

TEST_F(RenderDrawing, HalfTransparentThingsBlendWithWhatIsBehindThem)
{
    const glm::vec3 behind(0.0f, 0.5f, 2.0f);
    Add(Mesh::Shape::BOX, std::make_shared<const Material>(glm::vec4(1.0f, 0.0f, 0.0f, 1.0f)), behind);
    // Halfway between the camera and the box.
    const glm::vec3 between = glm::mix(m_camera->GetTransform().Position(), behind, 0.5f);
    Add(Mesh::Shape::SPHERE, std::make_shared<const Material>(glm::vec4(0.0f, 1.0f, 0.0f, 0.5f)), between);
    m_engine.RunFrame();
    const glm::vec3 c = PixelAt(m_window->Capture(), behind);
    // Red from the box behind, green from the glass in front, both clearly there.
    EXPECT_GT(c.r, 0.3f);
    EXPECT_GT(c.g, 0.3f);
}

TEST_F(RenderDrawing, TheCameraViewportLetterboxesAndTheFrameFollowsTheWindowSize)
{
    const glm::ivec3 bar(glm::round(Renderer::BAR_COLOUR * 255.0f));
    m_camera->SetViewport({0.25f, 0.0f, 0.5f, 1.0f});
    m_engine.RunFrame();
    Window::Image image = m_window->Capture();
    ASSERT_EQ(image.m_width, 180);
    ASSERT_EQ(image.m_height, 320);
    EXPECT_EQ(glm::ivec3(image.At(10, 160)), bar) << "left bar";
    EXPECT_EQ(glm::ivec3(image.At(170, 160)), bar) << "right bar";
    EXPECT_EQ(glm::ivec3(image.At(90, 310)), glm::ivec3(0, 0, 255)) << "the camera's background";

    // A landscape window: the portrait play area (113 x 200) is centred in it, the camera's viewport
    // is a part of the play area.
    SDL_SetWindowSize(m_window->Handle(), 240, 200);
    m_engine.RunFrame();
    image = m_window->Capture();
    EXPECT_EQ(image.m_width, 240);
    EXPECT_EQ(image.m_height, 200);
    EXPECT_EQ(Camera::ScreenSize(), glm::ivec2(113, 200));
    EXPECT_EQ(m_window->PlayArea(), glm::ivec4(63, 0, 113, 200));
    for (int x : {30, 80, 160, 210})
        EXPECT_EQ(glm::ivec3(image.At(x, 100)), bar) << x;
    EXPECT_EQ(glm::ivec3(image.At(120, 195)), glm::ivec3(0, 0, 255));
}

// Frames with drawing off leave nothing to capture and cost no draw call; drawing once afterwards
// shows the state the last frame left, as a headless run's screenshot does.
TEST_F(RenderDrawing, WithDrawingOffOnlyADrawNowDraws)
{
    MeshRenderer* box = Add(Mesh::Shape::BOX, std::make_shared<Material>(glm::vec4(1.0f, 0.1f, 0.1f, 1.0f)),
                            glm::vec3(0.0f, 0.5f, 0.0f));
    m_engine.SetDrawing(false);
    for (int i = 0; i < 5; ++i)
        m_engine.RunFrame();
    EXPECT_EQ(m_renderer->LastFrame().m_drawCalls, 0);
    EXPECT_TRUE(m_window->Capture().m_rgba.empty());

    // Moved in the last frame: the drawing shows where it stands now.
    const glm::vec3 moved(1.5f, 0.5f, 0.5f);
    box->GetObject().GetTransform().SetPosition(moved);
    m_engine.RunFrame();
    m_engine.DrawNow();
    EXPECT_GT(m_renderer->LastFrame().m_drawCalls, 0);
    const Window::Image image = m_window->Capture();
    ASSERT_FALSE(image.m_rgba.empty());
    EXPECT_EQ(Dominant(PixelAt(image, moved)), 0);
}

// Renderers that show when hidden: where scenery covers them a tint of their colour shows through
// it; where they are in view, behind one another (a limb behind its own body) or only just inside
// something (a hand in the box it carries), the frame is exactly what it is without the switch.
TEST_F(RenderDrawing, WhatShowsWhenHiddenIsTintedThroughSceneryAndDrawnAsUsualInView)
{
    auto material = [](float r, float g, float b)
    { return std::make_shared<const Material>(glm::vec4(r, g, b, 1)); };
    auto grey = material(0.7f, 0.7f, 0.7f);
    MeshRenderer* floor = Add(Mesh::Shape::BOX, grey, {0.0f, -0.5f, 0.0f});
    floor->GetObject().GetTransform().SetLocalScale({12.0f, 1.0f, 12.0f});
    MeshRenderer* wall = Add(Mesh::Shape::BOX, grey, {0.0f, 1.0f, 0.0f});
    wall->GetObject().GetTransform().SetLocalScale({6.0f, 2.0f, 0.4f});
    const glm::vec3 behind(-1.2f, 0.5f, 1.2f), plainBehind(1.2f, 0.5f, 1.2f), inFront(-1.2f, 0.5f, -2.5f);
    const glm::vec3 carried(1.5f, 0.5f, -2.5f);
    std::vector<MeshRenderer*> shown = {
        Add(Mesh::Shape::BOX, material(1.0f, 0.1f, 0.1f), behind),
        Add(Mesh::Shape::CAPSULE, material(1.0f, 0.1f, 0.1f), inFront, 0.5f),
        Add(Mesh::Shape::SPHERE, material(0.1f, 0.1f, 1.0f), inFront + glm::vec3(0.0f, 0.0f, 0.5f), 0.4f),
        Add(Mesh::Shape::SPHERE, material(1.0f, 0.1f, 0.1f), carried + glm::vec3(0.0f, 0.5f, 0.0f), 0.3f),
    };
    Add(Mesh::Shape::BOX, material(0.1f, 1.0f, 0.1f), plainBehind);
    Add(Mesh::Shape::BOX, material(0.9f, 0.8f, 0.1f), carried);

    auto frame = [&](bool showWhenHidden)
    {
        for (MeshRenderer* r : shown)
            r->SetShowWhenHidden(showWhenHidden);
        m_engine.RunFrame();
        return m_window->Capture();
    };
    const Window::Image plain = frame(false);
    const Window::Image tinted = frame(true);
    // Only the box behind the wall may be hidden by anything in view: the two in front of the wall,
    // standing on the floor, and the hand only just inside its box are not drawn as a tint at all.
    EXPECT_EQ(m_renderer->LastFrame().m_seeThrough, 1);

    const glm::vec3 wallThere = PixelAt(plain, behind);
    EXPECT_NEAR(wallThere.r, wallThere.g, 0.02f) << "hidden without the switch";
    const glm::vec3 through = PixelAt(tinted, behind);
    EXPECT_GT(through.r, wallThere.r + 0.05f);
    EXPECT_LT(through.g, wallThere.g - 0.15f);
    const glm::vec3 plainThrough = PixelAt(tinted, plainBehind);
    EXPECT_NEAR(plainThrough.g, plainThrough.r, 0.02f) << "a plain renderer stays hidden";

    // Every pixel that changed lies where the hidden box projects.
    glm::vec2 low(1e9f), high(-1e9f);
    for (int corner = 0; corner < 8; ++corner)
    {
        const glm::vec3 offset(corner & 1 ? 0.5f : -0.5f, corner & 2 ? 0.5f : -0.5f,
                               corner & 4 ? 0.5f : -0.5f);
        const glm::vec2 s(m_camera->WorldToScreenPoint(behind + offset));
        low = glm::min(low, s);
        high = glm::max(high, s);
    }
    int changed = 0, outside = 0;
    for (int y = 0; y < plain.m_height; ++y)
        for (int x = 0; x < plain.m_width; ++x)
            if (plain.At(x, y) != tinted.At(x, y))
            {
                ++changed;
                if (x < low.x - 1 || x > high.x + 1 || y < low.y - 1 || y > high.y + 1)
                    ++outside;
            }
    EXPECT_GT(changed, 20);
    EXPECT_EQ(outside, 0);
}
