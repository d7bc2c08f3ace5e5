// Rendering cost of a play scene: 51 crowd-member-sized figures of a few primitives each and 150 shop
// items on a floor, with shadows and a particle burst, drawn at 540 x 960 through the offscreen
// driver. The figures show when hidden, as the crowd does, and a wall across the crowd hides some of
// them. Reports draw calls per frame, the drawing thread's CPU time in the renderer (with a
// software GL driver that includes its vertex processing) and the renderer's own gathering and
// batching; the benchmark's time is the whole frame up to the end of drawing.
#include "app/Registration.h"
#include "platform/camera/Camera.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleBurst.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <epoxy/gl.h>

namespace
{
using platform::Object;
using platform::render::Material;
using platform::render::Mesh;
using platform::render::MeshRenderer;

constexpr int FIGURES = 51;
constexpr int ITEMS = 150;

struct Scene
{
    platform::Engine m_engine{platform::Engine::Config{AISLEMOB_DATA_DIR, true, 1.0 / 60.0, 1}};
    platform::render::Window* m_window = nullptr;
    platform::render::Renderer* m_renderer = nullptr;
    std::vector<Object*> m_figures;
    std::vector<std::shared_ptr<const Material>> m_materials;

    Scene()
    {
        platform::Log::SetQuiet(true);
        app::RegisterAllTypes(m_engine.Types());
        m_window = m_engine.AddSystem(std::make_unique<platform::render::Window>(
            platform::render::Window::Config{.m_offscreen = true}));
        m_renderer = m_engine.AddSystem(std::make_unique<platform::render::Renderer>(m_window));
        for (const char* hex : {"#FF5D5D", "#3FA7F5", "#FFCB3D", "#58D27C", "#9D6CFF", "#FF9147", "#FF7FB8",
                                "#2CC9B5", "#F1E4D3", "#FFD3B0"})
        {
            unsigned v = std::stoul(hex + 1, nullptr, 16);
            m_materials.push_back(std::make_shared<Material>(
                glm::vec4((v >> 16 & 255) / 255.0f, (v >> 8 & 255) / 255.0f, (v & 255) / 255.0f, 1.0f)));
        }

        Object* eye = m_engine.CreateObject("Main Camera");
        eye->GetTransform().SetPosition({0.0f, 14.0f, -10.0f});
        eye->GetTransform().SetRotation(glm::angleAxis(glm::radians(50.0f), glm::vec3(1, 0, 0)));
        eye->AddComponent<platform::camera::Camera>()->SetFarClipPlane(120.0f);
        Object* sun = m_engine.CreateObject("Sun");
        sun->GetTransform().SetRotation(glm::angleAxis(glm::radians(60.0f), glm::vec3(0, 1, 0)) *
                                        glm::angleAxis(glm::radians(55.0f), glm::vec3(1, 0, 0)));
        sun->AddComponent<platform::render::DirectionalLight>();
        Part(nullptr, Mesh::Shape::BOX, 8, {0.0f, -0.5f, 5.0f}, {16.0f, 1.0f, 30.0f}, false);
        Part(nullptr, Mesh::Shape::BOX, 8, {2.0f, 1.3f, 2.5f}, {6.0f, 2.6f, 1.0f});

        for (int i = 0; i < FIGURES; ++i)
        {
            Object* figure = m_engine.CreateObject("Figure");
            const float ring = 1.0f + std::floor(std::sqrt(static_cast<float>(i)));
            const float angle = i * 2.4f;
            figure->GetTransform().SetPosition({ring * std::cos(angle), 0.0f, 2.0f + ring * std::sin(angle)});
            Part(figure, Mesh::Shape::CAPSULE, i % 7, {0.0f, 0.75f, 0.0f}, {0.7f, 0.45f, 0.55f});
            Part(figure, Mesh::Shape::SPHERE, 9, {0.0f, 1.55f, 0.0f}, glm::vec3(0.55f));
            for (float side : {-1.0f, 1.0f})
            {
                Part(figure, Mesh::Shape::CAPSULE, 4, {side * 0.17f, 0.22f, 0.0f},
                     glm::vec3(0.22f, 0.2f, 0.22f));
                Part(figure, Mesh::Shape::CAPSULE, i % 7, {side * 0.42f, 0.85f, 0.0f},
                     glm::vec3(0.18f, 0.25f, 0.18f));
                Part(figure, Mesh::Shape::SPHERE, 9, {side * 0.45f, 0.5f, 0.0f}, glm::vec3(0.18f));
            }
            m_figures.push_back(figure);
        }
        const Mesh::Shape items[] = {Mesh::Shape::BOX, Mesh::Shape::ROUNDED_BOX, Mesh::Shape::CYLINDER,
                                     Mesh::Shape::SPHERE};
        for (int i = 0; i < ITEMS; ++i)
        {
            const glm::vec3 at(-7.0f + 14.0f * (i % 15) / 14.0f, 0.3f, 8.0f + 1.6f * (i / 15));
            Part(nullptr, items[i % 4], i % 8, at, glm::vec3(0.6f + 0.1f * (i % 3)));
        }
        auto* burst = m_engine.CreateObject("Bin")->AddComponent<platform::render::ParticleBurst>();
        burst->m_count = 40;
        burst->m_lifetime = 1e9f; // keeps flying, so every frame draws it
        burst->m_gravity = 0.0f;
        burst->m_speed = 0.5f;
        burst->Play();
    }

    void Part(Object* parent, Mesh::Shape shape, int material, const glm::vec3& at, const glm::vec3& size,
              bool castShadows = true)
    {
        Object* o = m_engine.CreateObject("Part", parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetLocalPosition(at);
        o->GetTransform().SetLocalScale(size);
        auto* r = o->AddComponent<MeshRenderer>();
        r->SetMesh(shape);
        r->SetMaterial(m_materials[material]);
        r->SetCastShadows(castShadows);
        r->SetShowWhenHidden(parent != nullptr); // the figures' parts
    }
};

// A frame up to the end of its drawing; out of line so that a profiler can collect the measured
// frames alone (`LP_NUM_THREADS=0 valgrind --tool=callgrind --toggle-collect='*MeasuredFrame*'`: with
// no threads of its own the software driver rasterises inside the call).
[[gnu::noinline]] void MeasuredFrame(platform::Engine& engine)
{
    engine.RunFrame();
    glFinish(); // the frame's drawing is part of its cost
}

const char* s_screenshot = nullptr; // from the command line

void BM_RenderPlayScene(benchmark::State& state)
{
    Scene scene;
    for (int i = 0; i < 10; ++i)
        scene.m_engine.RunFrame();
    double cpu = 0.0;
    double gather = 0.0;
    double draws = 0.0;
    double instances = 0.0;
    int frame = 0;
    for (auto _ : state)
    {
        // The crowd moves every frame, as in play.
        for (Object* figure : scene.m_figures)
            figure->GetTransform().SetLocalRotation(glm::angleAxis(0.02f * frame, glm::vec3(0, 1, 0)));
        MeasuredFrame(scene.m_engine);
        const auto& stats = scene.m_renderer->LastFrame();
        cpu += stats.m_cpuMilliseconds;
        gather += stats.m_gatherMilliseconds;
        draws += stats.m_drawCalls;
        instances += stats.m_instances;
        ++frame;
    }
    state.counters["draw_calls"] = draws / frame;
    state.counters["instances"] = instances / frame;
    state.counters["render_thread_cpu_ms"] = cpu / frame;
    state.counters["gather_ms"] = gather / frame;
    if (s_screenshot)
    {
        // The scene as at the first measured frame, whatever the number of frames measured.
        for (Object* figure : scene.m_figures)
            figure->GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
        MeasuredFrame(scene.m_engine);
        if (!scene.m_window->WriteScreenshot(s_screenshot))
            state.SkipWithError("the screenshot could not be written");
    }
}
BENCHMARK(BM_RenderPlayScene)->Unit(benchmark::kMillisecond)->MinTime(2.0);
} // namespace

// `--screenshot=FILE` (before the benchmark's own options) writes the scene as a PNG after the measured
// frames, posed as at the first of them.
int main(int argc, char** argv)
{
    if (argc > 1 && std::strncmp(argv[1], "--screenshot=", 13) == 0)
    {
        s_screenshot = argv[1] + 13;
        argv[1] = argv[0];
        ++argv;
        --argc;
    }
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
