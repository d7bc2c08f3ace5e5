#include "app/Systems.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/input/PointerScript.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/ui/PlayArea.h"
#include "platform/ui/UiSystem.h"
#include <fstream>

namespace app
{

std::optional<platform::input::InputRecording> ReadRecording(const std::string& file)
{
    std::ifstream in(file);
    if (!in)
        return std::nullopt;
    nlohmann::json json = nlohmann::json::parse(in, nullptr, false);
    if (!platform::input::InputRecording::IsRecording(json))
        return std::nullopt;
    return platform::input::InputRecording::FromJson(json, file);
}

void AddEngineSystems(platform::Engine& engine, const Options& options,
                      std::optional<platform::render::Window::Config> windowConfig, bool drawHeadless)
{
    // One line per system, in the order they take part in each phase.
    // The window comes first: it binds the frame target every system after it draws into. Headless
    // runs get one only for a screenshot, through the offscreen driver.
    const bool configured = windowConfig.has_value();
    if (!windowConfig)
    {
        windowConfig.emplace();
        windowConfig->m_offscreen = options.m_headless;
        if (options.m_window)
        {
            windowConfig->m_width = options.m_window->m_width;
            windowConfig->m_height = options.m_window->m_height;
        }
    }
    auto* window = options.m_headless && options.m_screenshot.empty() && !drawHeadless
                       ? nullptr
                       : engine.AddSystem(std::make_unique<platform::render::Window>(*windowConfig));
    engine.AddSystem(std::make_unique<platform::render::Renderer>(window));
    // Input owns the event queue; the UI after it reads this frame's pointer and draws after the 3D
    // renderer, over it.
    auto* input = engine.AddSystem(std::make_unique<platform::input::InputSystem>(engine));
    // Without a window, the screen is the play area of the window that would open (the size from
    // --window, else the saved one, else the default): a headless run is laid out as the same run
    // with a screenshot or a window, so it plays the same. Without a configuration or a --window
    // size the screen keeps its own default.
    if (!window && (configured || options.m_window))
    {
        const glm::ivec4 area =
            platform::ui::PlayArea::Fit(glm::ivec2(windowConfig->m_width, windowConfig->m_height));
        input->SetScreenSize(glm::vec2(area.z, area.w));
    }
    if (!options.m_inputFile.empty())
    {
        if (auto recording = ReadRecording(options.m_inputFile))
            input->PlayRecording(std::move(*recording));
        else
            input->PlayScript(platform::input::PointerScript::Load(options.m_inputFile));
    }
    engine.AddSystem(std::make_unique<platform::ui::UiSystem>(engine));
    engine.AddSystem(std::make_unique<platform::PhysicsWorld>(engine));
    engine.AddSystem(std::make_unique<platform::animation::AnimationSystem>());
    engine.AddSystem(std::make_unique<platform::camera::CameraRig>());
    engine.AddSystem(platform::audio::AudioSystem::Create(engine, !options.m_headless));
}

} // namespace app
