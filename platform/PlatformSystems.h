#pragma once

#include "platform/render/Window.h"

#include <optional>

namespace platform
{
class Engine;
namespace input
{
class InputSystem;
}

// What the caller may still want to set up once the systems are in.
struct PlatformSystems
{
    render::Window* m_window = nullptr; // none without a window config
    input::InputSystem* m_input = nullptr;
};

// Gives the engine the systems that take part in its frame (window, rendering, input, UI, physics,
// animation, camera rig, audio), one line each in the order they take part in each phase. A window
// opens only when it is configured; without one, rendering draws nothing. Sound reaches the device
// only when asked for; otherwise the silent mixer keeps the same time.
PlatformSystems AddSystems(Engine& engine, const std::optional<render::Window::Config>& window, bool sound);
} // namespace platform
