#include "platform/PlatformSystems.h"

#include "platform/animation/AnimationSystem.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camera/CameraRig.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/ui/UiSystem.h"

namespace platform
{

PlatformSystems AddSystems(Engine& engine, const std::optional<render::Window::Config>& window, bool sound)
{
    PlatformSystems added;
    // The window comes first: it binds the frame target every system after it draws into.
    if (window)
        added.m_window = engine.AddSystem(std::make_unique<render::Window>(*window));
    engine.AddSystem(std::make_unique<render::Renderer>(added.m_window));
    // Input owns the event queue; the UI after it reads this frame's pointer and draws after the 3D
    // renderer, over it.
    added.m_input = engine.AddSystem(std::make_unique<input::InputSystem>(engine));
    engine.AddSystem(std::make_unique<ui::UiSystem>(engine));
    engine.AddSystem(std::make_unique<PhysicsWorld>(engine));
    engine.AddSystem(std::make_unique<animation::AnimationSystem>());
    engine.AddSystem(std::make_unique<camera::CameraRig>());
    engine.AddSystem(audio::AudioSystem::Create(engine, sound));
    return added;
}

} // namespace platform
