#pragma once

#include "app/CommandLine.h"
#include "platform/input/InputRecording.h"
#include "platform/render/Window.h"

#include <optional>
#include <string>

namespace platform
{
class Engine;
}

namespace app
{
// Gives the engine the platform's systems (platform::AddSystems) as the options ask: headless runs get
// the null forms of window, rendering and sound, and a window through the offscreen driver only when
// a frame is to be captured (a screenshot, or drawHeadless); input plays the --input file. The window opens
// as configured (default: the size from --window, else 540 x 960). A headless run without a window
// lays its screen out at the configured size (or the --window one) all the same.
void AddEngineSystems(platform::Engine& engine, const Options& options,
                      std::optional<platform::render::Window::Config> window = std::nullopt,
                      bool drawHeadless = false);
// The recording in file, or nothing when the file holds something else (a pointer script). Throws
// std::runtime_error for a recording that is wrong.
std::optional<platform::input::InputRecording> ReadRecording(const std::string& file);
} // namespace app
