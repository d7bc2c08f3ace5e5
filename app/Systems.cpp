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

void AddEngineSystems(platform::Engine& engine, const Options& options)
{
    // One line per system, in the order they take part in each phase.
    // The window comes first: it binds the frame target every system after it draws into. Headless
    // runs get one only for a screenshot, through the offscreen driver.
    auto* window = options.m_headless && options.m_screenshot.empty()
                       ? nullptr
                       : engine.AddSystem(std::make_unique<platform::render::Window>(
                             platform::render::Window::Config{.m_offscreen = options.m_headless}));
    engine.AddSystem(std::make_unique<platform::render::Renderer>(window));
    // Input owns the event queue; the UI after it reads this frame's pointer and draws after the 3D
    // renderer, over it.
    auto* input = engine.AddSystem(std::make_unique<platform::input::InputSystem>(engine));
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
